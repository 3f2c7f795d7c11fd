#!/usr/bin/env bash
# Builds and runs every test, one line per stage with its time: the suite,
# the style checks, the end-to-end runs again against the release build
# (the program that ships), the Debian package, a bounded fuzz run, then
# the suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
# Each stage writes its whole output to build/logs/STAGE.log and shows it
# only when it fails. The last line counts every test and check of the
# run: "N passed, M failed".
#
#   FACTURE_FUZZ_SECONDS=N ./build-and-test.sh   (fuzzing time, default 90)
set -uo pipefail
top=$(cd "$(dirname "$0")" && pwd)
cd "$top"
. tools/require.sh
require_packages "${FACTURE_PAQUETS_TESTS[@]}"

journaux=$top/build/logs
mkdir -p "$journaux"
reussis=0
echoues=0

# Adds a ctest run's counts from its log, or one check when it ran no ctest.
compter() { # log succeeded
    local resume
    resume=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1)
    if [[ $resume =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
        echoues=$((echoues + BASH_REMATCH[1]))
        reussis=$((reussis + BASH_REMATCH[2] - BASH_REMATCH[1]))
    elif (($2)); then
        reussis=$((reussis + 1))
    else
        echoues=$((echoues + 1))
    fi
}

# Runs one stage into its log and prints its line; on failure, the end of
# the log. Gives the stage's status.
etape() { # label log command...
    local libelle=$1 journal=$journaux/$2.log debut=$SECONDS statut=0
    shift 2
    "$@" >"$journal" 2>&1 || statut=$?
    compter "$journal" $((statut == 0))
    if ((statut == 0)); then
        printf '%-44s ok      %4d s\n' "$libelle" $((SECONDS - debut))
    else
        printf '%-44s FAILED  %4d s  (%s)\n' "$libelle" $((SECONDS - debut)) "$journal"
        grep -E 'FAILED|Failure|error|Error|ERROR' "$journal" | head -n 40 | sed 's/^/    /'
    fi
    return "$statut"
}

# A build that fails stops the run: nothing after it could be trusted.
construire() { # label log preset
    etape "$1" "$2" sh -c "cmake --preset $3 && cmake --build --preset $3" || terminer
}

terminer() {
    echo "$reussis passed, $echoues failed"
    ((echoues == 0))
    exit
}

# The fuzz stage shows fuzz/run's progress lines as they come.
fuzzer() {
    local debut=$SECONDS statut=0
    fuzz/run "${FACTURE_FUZZ_SECONDS:-90}" 2>&1 | tee "$journaux/fuzz.log" | sed 's/^/    /' ||
        statut=$?
    compter /dev/null $((statut == 0))
    printf '%-44s %-7s %4d s\n' "fuzzing" "$( ((statut == 0)) && echo ok || echo FAILED)" \
        $((SECONDS - debut))
}

construire "build (debug)" build-debug debug
etape "tests (debug)" tests-debug ctest --preset debug
etape "coverage of src/ (gcovr, 100 % required)" coverage tools/coverage.sh
etape "style (clang-format, clang-tidy)" style tools/check-style.sh build/debug
construire "build (release)" build-release release
etape "end-to-end tests of the release program" tests-release \
    env FACTURE_PROGRAMME="$top/build/release/facture" \
    ctest --test-dir build/debug -L bout-en-bout --output-on-failure -j 4
etape "Debian package" package tools/check-package.sh
fuzzer
construire "build (sanitizers)" build-sanitize sanitize
echo "(valgrind cannot run a sanitized program: the sanitized build has no memcheck runs)"
etape "tests (sanitizers)" tests-sanitize ctest --preset sanitize
terminer
