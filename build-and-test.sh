#!/usr/bin/env bash
# Builds and runs every test, one line per stage with its time: the debug
# build and its suite, the coverage of src/ (the suite again, counted by
# gcov), the style checks, the release build and the end-to-end tests
# again against the programs it ships, the two Debian packages, a bounded fuzz
# run, then the sanitizers' build and the suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
# A stage's name is printed as it starts, its result as it ends; the fuzz
# run's progress lines come as they are made. Each stage writes its whole
# output to build/logs/STAGE.log; when it fails, the run shows each failing
# test with its failure, or the log from its first error; a test that
# fails again in a later stage, with the same failure, is named there and
# refers to the first report. Each skipped test is named once, with its
# reason. The last line counts every test and check of the run:
# "N passed, M failed, K skipped".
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
sautes=0
# The failures shown so far, one "name<TAB>stage" line each.
montres=$journaux/failures-shown
: >"$montres"
# The skipped tests named so far.
declare -A sautesNommes=()

# The summary line of a ctest run.
RESUME_CTEST='^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+'

# A test ctest skipped, in the list that closes its log.
SAUTE_CTEST='^[[:space:]]+[0-9]+ - .* \(Skipped\)$'

# Adds a ctest run's counts from its log (ctest counts a skipped test as
# passed), or one check when it ran no ctest.
compter() { # log succeeded
    local resume
    resume=$(grep -E "$RESUME_CTEST" "$1" | tail -n 1)
    if [[ $resume =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
        local rates=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]} ignores
        ignores=$(grep -c -E "$SAUTE_CTEST" "$1")
        echoues=$((echoues + rates))
        sautes=$((sautes + ignores))
        reussis=$((reussis + total - rates - ignores))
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
# (its failures, once), then ctest's list of the failing tests. A test
# whose failure an earlier stage showed refers to that stage's report.
echecsCtest() { # log stage
    awk -v max=60 -v montres="$montres" -v etape="$2" '
        BEGIN {
            while ((getline enregistrement < montres) > 0) {
                split(enregistrement, champ, "\t")
                vuDans[champ[1]] = champ[2]
            }
        }
        function fin() {
            if (!enCours) return
            enCours = 0
            if (nom in vuDans) {
                print "    its failure is shown above, under \"" vuDans[nom] "\""
                return
            }
            for (i = 1; i <= n && i <= max; i++) print "    " ligne[i]
            if (n > max) print "    ... (" n - max " more lines in the log)"
            print nom "\t" etape >> montres
        }
        /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
            fin()
            if ($0 ~ /\*\*\*/ && $0 !~ /\*\*\*Skipped/) {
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

montrerEchec() { # log stage
    if grep -q '^The following tests FAILED:' "$1"; then
        echecsCtest "$1" "$2"
    else
        echecAutre "$1"
    fi
}

# From a ctest run's JUnit report: each skipped test's name and reason,
# what GoogleTest printed between its "Skipped" and "[  SKIPPED ]" lines,
# one "name<TAB>reason" line each.
raisonsDesSautes() { # report
    awk '
        function texte(t) {
            gsub(/&lt;/, "<", t); gsub(/&gt;/, ">", t); gsub(/&quot;/, "\"", t)
            gsub(/&apos;/, "\047", t); gsub(/&amp;/, "\\&", t)
            return t
        }
        /<testcase / {
            saute = $0 ~ /status="notrun"/; raison = ""; dedans = 0
            nom = $0; sub(/^.*<testcase name="/, "", nom); sub(/".*$/, "", nom)
        }
        saute && /^\[  SKIPPED \]/ && dedans { print texte(nom) "\t" texte(raison); saute = 0 }
        saute && dedans { raison = raison (raison == "" ? "" : " ") $0 }
        saute && /: Skipped$/ { dedans = 1 }
    ' "$1"
}

# Names each test the stage skipped that no earlier stage named, with its
# reason; counts the others.
nommerSautes() { # report
    [[ -f $1 ]] || return 0
    local nom raison dejaNommes=0
    while IFS=$'\t' read -r nom raison; do
        if [[ -n ${sautesNommes[$nom]+oui} ]]; then
            dejaNommes=$((dejaNommes + 1))
        else
            sautesNommes[$nom]=1
            echo "  skipped: $nom: ${raison:-(no reason given)}"
        fi
    done < <(raisonsDesSautes "$1")
    if ((dejaNommes > 0)); then
        echo "  skipped: $dejaNommes more, named above"
    fi
}

# The end of a stage's line, from its status; on failure, what failed
# unless its output was shown as it came; then the tests it skipped.
bilan() { # log status start shown label
    compter "$1" $(($2 == 0))
    if (($2 == 0)); then
        printf 'ok      %4d s\n' $((SECONDS - $3))
    else
        printf 'FAILED  %4d s  (%s)\n' $((SECONDS - $3)) "$1"
        (($4)) || montrerEchec "$1" "$5"
    fi
    nommerSautes "${1%.log}.xml"
}

# A stage's name, in a column wide enough for the longest.
libeller() { # label
    printf '%-54s ' "$1"
}

# Runs one stage into its log: its name as it starts, its result as it
# ends. Gives the stage's status. A ctest run writes its JUnit report
# beside the log (--output-junit build/logs/LOG.xml), which names the
# tests it skipped.
etape() { # label log command...
    local libelle=$1 journal=$journaux/$2.log debut=$SECONDS statut=0
    rm -f "${journal%.log}.xml"
    libeller "$libelle"
    shift 2
    "$@" >"$journal" 2>&1 || statut=$?
    bilan "$journal" "$statut" "$debut" 0 "$libelle"
    return "$statut"
}


# A stage whose lines are shown, indented, as they come.
etapeSuivie() { # label log command...
    local libelle=$1 journal=$journaux/$2.log debut=$SECONDS statut=0
    echo "$libelle"
    shift 2
    "$@" 2>&1 | tee "$journal" | sed -u 's/^/    /' || statut=$?
    libeller "$libelle"
    bilan "$journal" "$statut" "$debut" 1 "$libelle"
    return "$statut"
}

compilerPreset() { # preset
    configure_preset "$1" && cmake --build --preset "$1"
}

# The programs that ship, as the package holds them: the release build
# installed, stripped, into build/release/livres.
livres=$top/build/release/livres
compilerLivres() {
    compilerPreset release && rm -rf "$livres" &&
        cmake --install build/release --prefix "$livres" --strip
}

# Each program that ships, as its end-to-end tests take it: facture from
# FACTURE_PROGRAMME, facture-pdf from FACTURE_PDF_PROGRAMME, and so on.
variablesDesLivres() {
    local programme nom
    for programme in "$livres"/bin/*; do
        nom=$(basename "$programme")
        nom=${nom^^}
        echo "${nom//-/_}_PROGRAMME=$programme"
    done
}

# A build that fails stops the run: nothing after it could be trusted.
construire() { # label log command...
    etape "$@" || compterEtSortir
}

compterEtSortir() {
    echo "$reussis passed, $echoues failed, $sautes skipped"
    ((echoues == 0))
    exit
}

fuzzer() {
    if ((secondesFuzz == 0)); then
        libeller "fuzzing"
        echo "none    (FACTURE_FUZZ_SECONDS=0)"
    else
        etapeSuivie "fuzzing, $secondesFuzz s" fuzz fuzz/run "$secondesFuzz"
    fi
}

construire "build (debug)" build-debug compilerPreset debug
etape "tests (debug)" tests-debug ctest --preset debug --output-junit "$journaux/tests-debug.xml"
etape "coverage of src/ (gcovr, 100 % required)" coverage \
    tools/coverage.sh --output-junit "$journaux/coverage.xml"
etape "style (clang-format, clang-tidy)" style tools/check-style.sh build/debug
construire "build (release), installed stripped" build-release compilerLivres
# The end-to-end tests (label bout-en-bout) of the debug build, each run
# against the shipped program it judges; those of the seam program, whose
# names end with _essai, learn nothing new there and are left out.
mapfile -t livresVariables < <(variablesDesLivres)
nomsLivres=$(cd "$livres/bin" && echo *)
etape "end-to-end tests of the shipped ${nomsLivres// /, }" tests-release \
    env "${livresVariables[@]}" ctest --test-dir build/debug -L bout-en-bout -E '_essai$' \
    --output-on-failure -j 4 --output-junit "$journaux/tests-release.xml"
etape "Debian packages (facture, facture-pdf)" package tools/check-package.sh
fuzzer
construire "build (sanitizers)" build-sanitize compilerPreset sanitize
echo "(valgrind cannot run a sanitized program: the sanitized build has no memcheck runs)"
etape "tests (sanitizers)" tests-sanitize \
    ctest --preset sanitize --output-junit "$journaux/tests-sanitize.xml"
compterEtSortir
