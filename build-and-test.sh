#!/usr/bin/env bash
# Builds and runs every test, one line per stage with its time: the suite,
# the style checks, the end-to-end runs again against the release build
# (the program that ships), the two Debian packages, a bounded fuzz run, then
# the suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
# A stage's name is printed as it starts, its result as it ends; the fuzz
# run's progress lines come as they are made. Each stage writes its whole
# output to build/logs/STAGE.log; when it fails, the run shows each failing
# test with its failure, or the log from its first error. The last line
# counts every test and check of the run: "N passed, M failed".
#
#   FACTURE_FUZZ_SECONDS=N ./build-and-test.sh   (fuzzing time, default 90;
#                                                  0: no fuzzing)
set -uo pipefail
top=$(cd "$(dirname "$0")" && pwd)
cd "$top"
secondesFuzz=${FACTURE_FUZZ_SECONDS:-90}
if ! [[ $secondesFuzz =~ ^[0-9]+$ ]]; then
    echo "build-and-test: FACTURE_FUZZ_SECONDS must be a whole number of seconds (0: no fuzzing)"
    exit 2
fi
secondesFuzz=$((10#$secondesFuzz)) # 08 is eight seconds, not an octal error
. tools/require.sh
. tools/configure.sh
require_packages "${FACTURE_PAQUETS_TESTS[@]}"

journaux=$top/build/logs
mkdir -p "$journaux"
reussis=0
echoues=0

# The summary line of a ctest run.
RESUME_CTEST='^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+'

# Adds a ctest run's counts from its log, or one check when it ran no ctest.
compter() { # log succeeded
    local resume
    resume=$(grep -E "$RESUME_CTEST" "$1" | tail -n 1)
    if [[ $resume =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
        local rates=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
        echoues=$((echoues + rates))
        reussis=$((reussis + total - rates))
        # A check after the tests failed (coverage below its goal): one more.
        if ((!$2 && rates == 0)); then
            echoues=$((echoues + 1))
        fi
    elif (($2)); then
        reussis=$((reussis + 1))
    else
        echoues=$((echoues + 1))
    fi
}

# From a ctest log: each failing test's name and what it printed, where a
# GoogleTest case keeps only what lies between its RUN and FAILED lines
# (its failures, once), then ctest's list of the failing tests.
echecsCtest() { # log
    awk -v max=60 '
        function fin() {
            if (!enCours) return
            for (i = 1; i <= n && i <= max; i++) print "    " ligne[i]
            if (n > max) print "    ... (" n - max " more lines in the log)"
            enCours = 0
        }
        /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
            fin()
            if ($0 ~ /\*\*\*/) {
                nom = $0
                sub(/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /, "", nom)
                sub(/ \.\.\.*.*$/, "", nom)
                verdict = $0
                sub(/^.*\*\*\*/, "", verdict)
                sub(/ +[0-9.]+ sec$/, "", verdict)
                print "  " nom " (" verdict ")"
                enCours = 1; gtest = 0; dedans = 1; n = 0
            }
            next
        }
        /^ +Start +[0-9]+: / { next }
        $0 ~ /^[0-9]+% tests passed/ { fin(); next }
        /^The following tests FAILED:/ { liste = 1; print "  " $0; next }
        liste && /^\t/ { print "  " $0; next }
        !enCours { next }
        /^\[ RUN      \]/ { gtest = 1; dedans = 1; n = 0; next }
        /^\[  FAILED  \]|^\[       OK \]|^\[  SKIPPED \]/ { dedans = 0; next }
        dedans && !(gtest == 0 && /^(Running main|Note: Google Test filter|\[[=-]+\])/) {
            ligne[++n] = $0
        }
        END { fin() }
    ' "$1"
}

# From any other log: what it says from its first error on.
echecAutre() { # log
    local premiere
    premiere=$(grep -n -m 1 -E 'error|Error|ERROR|FAILED|Failure|fatal' "$1" | cut -d: -f1)
    tail -n +"${premiere:-1}" "$1" | head -n 40 | sed 's/^/    /'
}

montrerEchec() { # log
    if grep -q '^The following tests FAILED:' "$1"; then
        echecsCtest "$1"
    else
        echecAutre "$1"
    fi
}

# The end of a stage's line, from its status; on failure, what failed
# unless its output was shown as it came.
bilan() { # log status start shown
    compter "$1" $(($2 == 0))
    if (($2 == 0)); then
        printf 'ok      %4d s\n' $((SECONDS - $3))
    else
        printf 'FAILED  %4d s  (%s)\n' $((SECONDS - $3)) "$1"
        (($4)) || montrerEchec "$1"
    fi
}

# Runs one stage into its log: its name as it starts, its result as it
# ends. Gives the stage's status.
etape() { # label log command...
    local journal=$journaux/$2.log debut=$SECONDS statut=0
    printf '%-44s ' "$1"
    shift 2
    "$@" >"$journal" 2>&1 || statut=$?
    bilan "$journal" "$statut" "$debut" 0
    return "$statut"
}

# A stage whose lines are shown, indented, as they come.
etapeSuivie() { # label log command...
    local libelle=$1 journal=$journaux/$2.log debut=$SECONDS statut=0
    echo "$libelle"
    shift 2
    "$@" 2>&1 | tee "$journal" | sed -u 's/^/    /' || statut=$?
    printf '%-44s ' "$libelle"
    bilan "$journal" "$statut" "$debut" 1
    return "$statut"
}

compilerPreset() { # preset
    configure_preset "$1" && cmake --build --preset "$1"
}

# A build that fails stops the run: nothing after it could be trusted.
construire() { # label log preset
    etape "$1" "$2" compilerPreset "$3" || compterEtSortir
}

compterEtSortir() {
    echo "$reussis passed, $echoues failed"
    ((echoues == 0))
    exit
}

fuzzer() {
    if ((secondesFuzz == 0)); then
        printf '%-44s none    (FACTURE_FUZZ_SECONDS=0)\n' "fuzzing"
    else
        etapeSuivie "fuzzing, $secondesFuzz s" fuzz fuzz/run "$secondesFuzz"
    fi
}

construire "build (debug)" build-debug debug
etape "tests (debug)" tests-debug ctest --preset debug
etape "coverage of src/ (gcovr, 100 % required)" coverage tools/coverage.sh
etape "style (clang-format, clang-tidy)" style tools/check-style.sh build/debug
construire "build (release)" build-release release
etape "end-to-end tests of the release program" tests-release \
    env FACTURE_PROGRAMME="$top/build/release/facture" \
    ctest --test-dir build/debug -L bout-en-bout --output-on-failure -j 4
etape "Debian packages (facture, facture-pdf)" package tools/check-package.sh
fuzzer
construire "build (sanitizers)" build-sanitize sanitize
echo "(valgrind cannot run a sanitized program: the sanitized build has no memcheck runs)"
etape "tests (sanitizers)" tests-sanitize ctest --preset sanitize
compterEtSortir
