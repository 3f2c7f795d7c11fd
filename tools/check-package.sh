#!/usr/bin/env bash
# Builds the Debian packages, facture and its companions, from the release
# build and checks them, one line per check; exits with 1 when one fails.
# lintian judges each package as Debian does (stripping, compression,
# manual page, control fields' form): every tag it shows fails the check,
# overridden ones aside. Checked here is what lintian cannot see: the
# paths, the control fields' values, the dependencies against the
# libraries and fonts the program really loads, the copyright file read as
# Debian's machine-readable format, the hardening, the installed programs'
# own work, and that the packages are reproducible: two clones at two
# paths, built at two times in two time zones (and, as root, by two
# users), give the same bytes.
#
# usage: tools/check-package.sh [RELEASE_BUILD]   (default build/release)
# The release build is configured with the release preset first. The
# packages are made in RELEASE_BUILD/package.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. tools/require.sh
. tools/configure.sh
require_packages "${FACTURE_PAQUETS_PAQUET[@]}"

release=${1:-build/release}
# facture-pdf is required here, not built only where its libraries are.
configure_build "$release" --preset release -B "$release" -DFACTURE_PDF=ON >/dev/null
cmake --build "$release" --parallel "$(nproc)" >/dev/null

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$release/CMakeCache.txt")
output=$release/package
rm -rf "$output"
cpack -G DEB --config "$release/CPackConfig.cmake" -B "$output" >"$release/cpack.log" 2>&1 || {
    cat "$release/cpack.log"
    echo "check-package: cpack failed"
    exit 1
}
programs=(facture facture-pdf facture-journal facture-peppol)
deb() { echo "${1}_${version}_amd64.deb"; } # program: its package's file name

failures=0
# One line per check: CHECK-NAME followed by the command that passes it.
check() {
    local name=$1
    shift
    if "$@"; then
        echo "ok      $name"
    else
        echo "FAILED  $name"
        failures=$((failures + 1))
    fi
}

same() { # expected actual: prints both when they differ
    [[ $1 == "$2" ]] && return 0
    printf '  expected: %q\n  actual:   %q\n' "$1" "$2"
    return 1
}

same_lines() { # expected actual: prints the lines that differ
    diff <(echo "$1") <(echo "$2") | sed -n 's/^[<>]/  &/p'
    [[ $1 == "$2" ]]
}

matches() { # pattern actual
    [[ $2 =~ $1 ]] && return 0
    printf '  expected to match: %s\n  actual:   %q\n' "$1" "$2"
    return 1
}

field() { dpkg-deb -f "$output/$(deb "$1")" "$2"; } # program field

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
unpacked() { echo "$work/tree/$1"; } # program: where its package is unpacked

# Every path with its mode and owner: nothing more, nothing less. Each
# package holds its program, its manual page, the two files Debian asks of
# every package (copyright, changelog) and lintian's overrides; the manual
# page is the user's documentation, so no README.
expected_contents() { # program
    cat <<EOF
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/$1
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/$1/
-rw-r--r-- root/root ./usr/share/doc/$1/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/$1/copyright
drwxr-xr-x root/root ./usr/share/lintian/
drwxr-xr-x root/root ./usr/share/lintian/overrides/
-rw-r--r-- root/root ./usr/share/lintian/overrides/$1
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/$1.1.gz
EOF
}

# The copyright file as Debian's parser of the machine-readable format
# reads it (it refuses a file that is not in that format): the fields of
# its header and of each paragraph, one to a line.
copyright_fields() { # file
    /usr/bin/python3 - "$1" <<'EOF'
import sys
from debian import copyright

with open(sys.argv[1], encoding="utf-8") as text:
    parsed = copyright.Copyright(text, strict=True)
print("Format:", parsed.header.format)
print("Upstream-Name:", parsed.header.upstream_name)
for paragraph in parsed.all_files_paragraphs():
    print("Files:", " ".join(paragraph.files))
    print("Copyright:", paragraph.copyright)
    print("License:", paragraph.license.synopsis)
    print("License text:", paragraph.license.text)
for paragraph in parsed.all_license_paragraphs():
    print("License paragraph:", paragraph.license.synopsis)
EOF
}
maintainer=$(sed -n 's/^FACTURE_MAINTAINER:STRING=//p' "$release/CMakeCache.txt")
release_year=$(sed -n 's/^FACTURE_RELEASE_DATE:STRING=.*, [0-9]* [A-Za-z]* \([0-9]*\) .*/\1/p' \
    "$release/CMakeCache.txt")
# No licence is granted: the one paragraph says so, under a short name
# without spaces as the format wants, its text beside it.
expected_copyright="Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: facture
Files: *
Copyright: $release_year $maintainer
License: all-rights-reserved
License text: No licence has been granted: all rights reserved."
copyright_file() { # program
    local fields
    fields=$(copyright_fields "$(unpacked "$1")/usr/share/doc/$1/copyright" 2>&1) || {
        sed 's/^/  /' <<<"$fields"
        return 1
    }
    same_lines "$expected_copyright" "$fields"
}

# Every line says yes, but two that the machine decides: stack clash
# probes are "unknown" when no frame is large enough to need one, and
# control flow protection needs every object linked in to carry its
# marking, which the C library's start files (crt1.o, crti.o, crtn.o) of
# bookworm do not: the linker drops it, as for every program of bookworm.
hardened() { # program
    local report
    report=$(hardening-check --nocfprotection "$1") && return 0
    sed 's/^/  /' <<<"$report"
    return 1
}

# Every tag lintian shows fails, notes (I:) and pedantic ones (P:) too; the
# overridden ones are not shown. As root, lintian says that it should not
# be; that line is dropped.
lintian_clean() {
    local report
    report=$(lintian --pedantic --display-info --display-experimental "$1" 2>&1 |
        grep -v '^running with root privileges' || true)
    [[ -z $report ]] && return 0
    sed 's/^/  /' <<<"$report"
    return 1
}

# What every package gets: its file, its paths, its common control fields,
# its copyright file, its hardening and lintian's verdict.
check_package() { # program
    local program=$1 package
    package=$output/$(deb "$1")
    check "package file $(deb "$program")" test -f "$package"
    [[ -f $package ]] || return 0
    mkdir -p "$(unpacked "$program")"
    dpkg-deb -x "$package" "$(unpacked "$program")"
    local contents
    contents=$(dpkg-deb -c "$package" | awk '{ print $1, $2, $6 }')
    check "$program: contents: exactly the expected paths, modes and owners" \
        same_lines "$(expected_contents "$program")" "$contents"
    check "$program: control: Package $program" same "$program" "$(field "$program" Package)"
    check "$program: control: Version $version" same "$version" "$(field "$program" Version)"
    check "$program: control: Architecture amd64" same amd64 "$(field "$program" Architecture)"
    check "$program: control: Section utils" same utils "$(field "$program" Section)"
    check "$program: copyright: Debian's machine-readable format, no licence granted" \
        copyright_file "$program"
    check "$program: hardening-check: the program is hardened" \
        hardened "$(unpacked "$program")/usr/bin/$program"
    check "$program: lintian --pedantic -I: no tag" lintian_clean "$package"
}
for program in "${programs[@]}"; do
    check_package "$program"
done
for program in "${programs[@]}"; do
    [[ -f $output/$(deb "$program") ]] || {
        echo "check-package: cpack did not make every package in $output (${programs[*]})"
        exit 1
    }
done

check "facture: control: Depends on libc6 alone" \
    matches '^libc6( \(>= [0-9.]+\))?$' "$(field facture Depends)"
check "facture-pdf: control: Source facture" same facture "$(field facture-pdf Source)"
check "facture-journal: control: Source facture" same facture "$(field facture-journal Source)"
check "facture-peppol: control: Source facture" same facture "$(field facture-peppol Source)"

# The Debian package that holds a file, named without its architecture.
owner() { # path-pattern
    dpkg-query -S "$1" | sed 's/[:,].*//' | sort -u
}
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
# The packages facture-pdf needs: those of the libraries it links and of
# the font files it opens, with nothing more in Depends.
library_packages() { # program
    local soname
    readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | while read -r soname; do
        owner "*/$multiarch/$soname"
    done
}
# fontconfig also reads the font folders; the files are the fonts.
font_packages() { # strace-log of a run
    local file
    sed -n 's/.*openat([^"]*"\(\/usr\/share\/fonts\/[^"]*\)".*= [0-9].*/\1/p' "$1" | sort -u |
        while read -r file; do
            if [[ -f $file ]]; then owner "$file"; fi
        done
}
names_only() { # depends-field: its package names, one to a line, sorted
    tr ',' '\n' <<<"$1" | sed 's/^ *//; s/ .*//' | sort -u
}

# The installed facture, stripped and hardened, writes the very bytes of
# the corpus on its worked example; the installed facture-pdf makes of that
# invoice its PDF beside it, saying nothing, with every font embedded.
corpus=$top/tests/corpus
runs_example() { # program
    local run=$work/run console
    mkdir "$run"
    console=$(cd "$run" && "$1" <"$corpus/two_articles" && echo "status 0")
    same "$(cat "$corpus/attendus/two_articles.console")status 0" "$console" &&
        same "Martin20150305_1" "$(ls -A "$run")" &&
        same "$(cat "$corpus/attendus/two_articles.fichier")" "$(cat "$run/Martin20150305_1")"
}
check "facture: installed program: console and file of the worked example" \
    runs_example "$(unpacked facture)/usr/bin/facture"

# The run is traced, for the font files it opens: it is given the worked
# example twice, the second time under a name with characters DejaVu Sans
# lacks (Chinese ones and a control character), for which facture-pdf
# loads its other fonts.
pdf_run=$work/pdf
pdf=$pdf_run/Martin20150305_1.pdf
other=$'漢字\001'
opened=$work/pdf.strace
all_embedded() { # pdf
    same "" "$(pdffonts "$1" | tail -n +3 | awk '$(NF - 4) != "yes"')"
}
makes_pdf() { # program
    local said
    mkdir "$pdf_run"
    cp "$corpus/attendus/two_articles.fichier" "$pdf_run/Martin20150305_1"
    cp "$corpus/attendus/two_articles.fichier" "$pdf_run/$other"
    said=$(cd "$pdf_run" && strace -f -qq -e trace=openat -o "$opened" "$1" Martin20150305_1 \
        "$other" 2>&1 && echo "status 0")
    same "status 0" "$said" &&
        same_lines "$(printf 'Martin20150305_1\nMartin20150305_1.pdf\n%s\n%s.pdf' "$other" "$other")" \
            "$(ls -A "$pdf_run" | LC_ALL=C sort)" &&
        matches 'Clavier.*Souris' "$(pdftotext "$pdf" - | tr '\n' ' ')" &&
        all_embedded "$pdf" && all_embedded "$pdf_run/$other.pdf"
}
check "facture-pdf: installed program: the PDF of the worked example, fonts embedded" \
    makes_pdf "$(unpacked facture-pdf)/usr/bin/facture-pdf"
needed_packages() {
    [[ -f $pdf ]] || return 0
    {
        library_packages "$(unpacked facture-pdf)/usr/bin/facture-pdf"
        font_packages "$opened"
    } | sort -u
}
check "facture-pdf: control: Depends on the packages of its libraries and fonts" \
    same_lines "$(needed_packages)" "$(names_only "$(field facture-pdf Depends)")"

# The installed facture-journal enters the worked example in a ledger
# beside it, answers its number, and lists it with the VAT of its month;
# it needs the packages of the libraries it links, nothing more.
journal_run=$work/journal
enters_and_lists() { # program
    local said listed
    mkdir -p "$journal_run/facturier"
    cp "$corpus/attendus/two_articles.fichier" "$journal_run/Martin20150305_1"
    printf 'tva = BE0123456749\niban = BE68539007547034\n' >"$journal_run/facturier/entreprise"
    said=$(cd "$journal_run" && "$1" inscrire Martin20150305_1 2>&1 && echo "status 0")
    listed=$(cd "$journal_run" && "$1" liste --csv 2>&1 && echo "status 0")
    same "Martin20150305_1: 2015-0001
status 0" "$said" &&
        matches 'facture,2015-0001,05/03/2015,Martin20150305_1,' "$listed" &&
        matches 'status 0$' "$listed"
}
check "facture-journal: installed program: enters and lists the worked example" \
    enters_and_lists "$(unpacked facture-journal)/usr/bin/facture-journal"
check "facture-journal: control: Depends on the packages of its libraries" \
    same_lines "$(library_packages "$(unpacked facture-journal)/usr/bin/facture-journal" | sort -u)" \
    "$(names_only "$(field facture-journal Depends)")"

# The installed facture-peppol makes of that entered invoice, its client a
# business one, the e-invoice that the official rules accept.
peppol_run=$work/peppol
# The official rules beside the project, or their copy in tools/peppol.
rules=$top/../shared/peppol
[[ -x $rules/valider ]] || rules=$top/tools/peppol
makes_einvoice() { # program
    local said
    cp -a "$journal_run" "$peppol_run"
    rm -rf "$peppol_run/facturier/journal" "$peppol_run/facturier/noms"
    echo 'BE0987654394 Martin' >"$peppol_run/facturier/clients"
    said=$(cd "$peppol_run" && "$(unpacked facture-journal)/usr/bin/facture-journal" inscrire \
        Martin20150305_1 >/dev/null && "$1" Martin20150305_1 2>&1 && echo "status 0")
    same "status 0" "$said" || return 1
    "$rules/valider" "$peppol_run/Martin20150305_1.xml" >"$work/valider.log" 2>&1 || {
        sed 's/^/  /' "$work/valider.log"
        return 1
    }
}
check "facture-peppol: installed program: the e-invoice of the worked example passes the rules" \
    makes_einvoice "$(unpacked facture-peppol)/usr/bin/facture-peppol"
check "facture-peppol: control: Depends on the packages of its libraries" \
    same_lines "$(library_packages "$(unpacked facture-peppol)/usr/bin/facture-peppol" | sort -u)" \
    "$(names_only "$(field facture-peppol Depends)")"

# The packages built from a clone of this tree (its last commit and the
# changes to its files not yet committed), with the README's commands, at
# CLONE; the build runs as USER, in the time zone ZONE. Both builds have
# the umask 022: cpack gives the members of the package's ar archive the
# modes that the umask gave the files it wrote.
build_clone() { # clone user zone
    local clone=$1 user=$2 zone=$3
    git clone --quiet --no-hardlinks "$top" "$clone"
    git diff HEAD --binary | git -C "$clone" apply --allow-empty
    chown -R "$user" "$clone"
    local as_user=()
    [[ $user == "$(id -un)" ]] || as_user=(runuser -u "$user" --)
    (cd "$clone" && umask 022 && env -u SOURCE_DATE_EPOCH TZ="$zone" "${as_user[@]}" sh -c \
        'cmake --preset release && cmake --build --preset release && cd build/release &&
         cpack -G DEB') >"$clone.log" 2>&1
}
same_package() { # first second
    cmp "$1" "$2" && return 0
    diff <(dpkg-deb -I "$1"; dpkg-deb -c "$1") <(dpkg-deb -I "$2"; dpkg-deb -c "$2") |
        sed -n 's/^[<>]/  &/p'
    return 1
}
reproducible() {
    local first=$work/one second=$work/second/a/longer/path other program status=0
    other=$(id -un)
    mkdir -p "$work/second/a/longer"
    chmod -R 755 "$work/second"
    (($(id -u) == 0)) && other=nobody
    build_clone "$first" "$(id -un)" UTC || {
        tail -n 20 "$first.log"
        return 1
    }
    build_clone "$second" "$other" Pacific/Kiritimati || {
        tail -n 20 "$second.log"
        return 1
    }
    for program in "${programs[@]}"; do
        same_package "$first/build/release/$(deb "$program")" \
            "$second/build/release/$(deb "$program")" || status=1
    done
    return "$status"
}
check "reproducible: two clones at two paths give the same packages" reproducible

if ((failures > 0)); then
    echo "check-package: $failures check(s) failed on the packages in $output"
    exit 1
fi
echo "check-package: the packages of ${programs[*]} in $output pass"
