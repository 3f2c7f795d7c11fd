#!/usr/bin/env bash
# Builds the Debian package from the release build and checks it, one line
# per check; exits with 1 when one fails. lintian judges the package as
# Debian does (stripping, compression, manual page, control fields' form):
# every tag it shows fails the check, overridden ones aside. Checked here
# is what lintian cannot see: the paths, the control fields' values, the
# hardening, the installed program's own bytes, and that the package is
# reproducible: two clones at two paths, built at two times in two time
# zones (and, as root, by two users), give the same bytes.
#
# usage: tools/check-package.sh [RELEASE_BUILD]   (default build/release)
# The release build is configured with the release preset first. The
# package is made in RELEASE_BUILD/package.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. tools/require.sh
. tools/configure.sh
require_packages "${FACTURE_PAQUETS_PAQUET[@]}"

release=${1:-build/release}
configure_preset release "$release" >/dev/null
cmake --build "$release" --parallel >/dev/null

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$release/CMakeCache.txt")
output=$release/package
rm -rf "$output"
cpack -G DEB --config "$release/CPackConfig.cmake" -B "$output" >"$release/cpack.log" 2>&1 || {
    cat "$release/cpack.log"
    echo "check-package: cpack failed"
    exit 1
}
package=$output/facture_${version}_amd64.deb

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

field() { dpkg-deb -f "$package" "$1"; }

check "package file facture_${version}_amd64.deb" test -f "$package"
[[ -f $package ]] || exit 1

# Every path with its mode and owner: nothing more, nothing less.
expected_contents="drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/facture
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/facture/
-rw-r--r-- root/root ./usr/share/doc/facture/README.md
-rw-r--r-- root/root ./usr/share/doc/facture/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/facture/copyright
drwxr-xr-x root/root ./usr/share/lintian/
drwxr-xr-x root/root ./usr/share/lintian/overrides/
-rw-r--r-- root/root ./usr/share/lintian/overrides/facture
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/facture.1.gz"
contents=$(dpkg-deb -c "$package" | awk '{ print $1, $2, $6 }')
check "contents: exactly the expected paths, modes and owners" \
    same_lines "$expected_contents" "$contents"

check "control: Package facture" same facture "$(field Package)"
check "control: Version $version" same "$version" "$(field Version)"
check "control: Architecture amd64" same amd64 "$(field Architecture)"
check "control: Depends on libc6 alone" matches '^libc6( \(>= [0-9.]+\))?$' "$(field Depends)"
check "control: Section utils" same utils "$(field Section)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
tree=$work/tree
dpkg-deb -x "$package" "$tree"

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
check "hardening-check: the program is hardened" hardened "$tree/usr/bin/facture"

# The installed program, stripped and hardened, writes the very bytes of
# the corpus on its worked example.
runs_example() { # program
    local run=$work/run corpus=$top/tests/corpus console
    mkdir "$run"
    console=$(cd "$run" && "$1" <"$corpus/two_articles" && echo "status 0")
    same "$(cat "$corpus/attendus/two_articles.console")status 0" "$console" &&
        same "Martin20150305_1" "$(ls -A "$run")" &&
        same "$(cat "$corpus/attendus/two_articles.fichier")" "$(cat "$run/Martin20150305_1")"
}
check "installed program: console and file of the worked example" \
    runs_example "$tree/usr/bin/facture"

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
check "lintian --pedantic -I: no tag" lintian_clean "$package"

# The package built from a clone of this tree (its last commit and the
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
reproducible() {
    local first=$work/one second=$work/second/a/longer/path other=$(id -un)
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
    local a=$first/build/release/facture_${version}_amd64.deb
    local b=$second/build/release/facture_${version}_amd64.deb
    cmp "$a" "$b" && return 0
    diff <(dpkg-deb -I "$a"; dpkg-deb -c "$a") <(dpkg-deb -I "$b"; dpkg-deb -c "$b") |
        sed -n 's/^[<>]/  &/p'
    return 1
}
check "reproducible: two clones at two paths give the same package" reproducible

if ((failures > 0)); then
    echo "check-package: $failures check(s) failed on $package"
    exit 1
fi
echo "check-package: $package passes"
