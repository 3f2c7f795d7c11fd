#!/usr/bin/env bash
# Builds the Debian package from the release build and checks what it
# holds and declares, one line per check; exits with 1 when one fails.
# Runs lintian on it too when lintian is installed, and fails on its errors
# and warnings.
#
# usage: tools/check-package.sh [RELEASE_BUILD]   (default build/release)
# A missing release build is configured with the release preset first. The
# package is made in RELEASE_BUILD/package.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. tools/require.sh
require_packages "${FACTURE_PAQUETS_PROGRAMME[@]}" dpkg-dev binutils man-db

release=${1:-build/release}
if [[ ! -f $release/CMakeCache.txt ]]; then
    cmake --preset release -B "$release" >/dev/null
fi
cmake --build "$release" --parallel >/dev/null

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$release/CMakeCache.txt")
output=$release/package
rm -rf "$output"
cpack -G DEB --config "$release/CPackConfig.cmake" -B "$output" >"$release/cpack.log" 2>&1 || {
    cat "$release/cpack.log"
    echo "check-package: cpack failed" >&2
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
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/facture.1.gz"
contents=$(dpkg-deb -c "$package" | awk '{ print $1, $2, $6 }')
check "contents: exactly the expected paths, modes and owners" \
    same_lines "$expected_contents" "$contents"

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$package" "$tree"

check "binary stripped: no symbol table, no debugging sections" same "" \
    "$(readelf -S --wide "$tree/usr/bin/facture" | grep -E ' \.(symtab|debug[^ ]*) ' || true)"

# gzip -9n: no file name, no time, best compression (flags 0, time 0,
# extra flags 2); the header's first ten bytes say all of it.
gzip_header() { od -An -tx1 -N10 "$1" | tr -d ' \n'; }
for compressed in usr/share/man/man1/facture.1.gz usr/share/doc/facture/changelog.gz; do
    check "$compressed: gzip -9n" same 1f8b0800000000000203 "$(gzip_header "$tree/$compressed")"
done

man_page=$tree/usr/share/man/man1/facture.1.gz
check "manual page: zcat reads it" matches '^\.TH FACTURE 1 ' "$(zcat "$man_page" | grep -m1 '^\.TH')"
render() { MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -P cat -l "$man_page"; }
check "manual page: man -l renders its heading" \
    matches '^FACTURE\(1\).*NOM' "$(render 2>/dev/null | grep -v '^ *$' | head -2 | paste -sd ' ' -)"
check "manual page: man -l has no warning" same "" "$(render 2>&1 >/dev/null)"

check "control: Package facture" same facture "$(field Package)"
check "control: Version $version" same "$version" "$(field Version)"
check "control: Architecture amd64" same amd64 "$(field Architecture)"
check "control: Depends on libc6 alone" matches '^libc6( \(>= [0-9.]+\))?$' "$(field Depends)"
check "control: Section utils" same utils "$(field Section)"
check "control: Maintainer as Name <address>" matches '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' "$(field Maintainer)"
description=$(field Description)
check "control: Description, a synopsis and more" \
    matches $'^[^\n]{1,80}\n .+' "$description"

# lintian shows its errors, warnings and notes (I:). The notes it gives
# this package, none of them an error or a warning:
# - binary-has-unneeded-section .comment: CPack strips with a plain strip,
#   which keeps the compiler's identification;
# - hardening-no-bindnow, hardening-no-fortify-functions: the program is
#   built with the project's own flags, not with dpkg-buildflags;
# - typo-in-manual-page: the manual is French, read with an English list
#   of misspellings ("exemple", "dont").
if command -v lintian >/dev/null; then
    # As root, lintian says that it should not be; that line is dropped.
    report=$(lintian --display-info --fail-on error,warning "$package" 2>&1) && status=0 || status=$?
    grep -v '^running with root privileges' <<<"$report" | sed '/^$/d; s/^/  /' || true
    check "lintian: no error or warning" test "$status" -eq 0
else
    echo "skipped lintian: not installed (apt-get install lintian)"
fi

if ((failures > 0)); then
    echo "check-package: $failures check(s) failed on $package"
    exit 1
fi
echo "check-package: $package passes"
