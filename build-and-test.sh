#!/usr/bin/env bash
# Builds and runs every test, one line per stage with its time: the debug
# build and its suite, the coverage of src/ (the suite again, counted by
# gcov), the style checks, the release build and the end-to-end tests
# again against the programs it ships, their Debian packages, a bounded fuzz
# run, then the sanitizers' build and the suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
# The stages run side by side, each as soon as what it needs is built;
# they are reported in that order, a stage's name when its turn comes,
# its result and own time once it has ended; the fuzz run's progress
# lines come as they are made once its turn has come. Each stage writes its whole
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

# From any other log: what it says from its first error on. The words
# are whole, so that a file named read_error_... is no error.
echecAutre() { # log
    local premiere
    # gcovr's verdict first: the runs before it may print libgcov's own
    # "profiling error" lines, which fail nothing.
    premiere=$(grep -n -m 1 -E '^\(ERROR\)' "$1" | cut -d: -f1)
    [[ -n $premiere ]] ||
        premiere=$(grep -n -m 1 -E '(^|[^[:alnum:]_])(error|Error|ERROR|FAILED|Failure|fatal)([^[:alnum:]_]|$)' "$1" |
            cut -d: -f1)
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

# The end of a stage's line, from its status and its time; on failure,
# what failed unless its output was shown as it came; then the tests it
# skipped.
bilan() { # log status seconds shown label
    compter "$1" $(($2 == 0))
    if (($2 == 0)); then
        printf 'ok      %4d s\n' "$3"
    else
        printf 'FAILED  %4d s  (%s)\n' "$3" "$1"
        (($4)) || montrerEchec "$1" "$5"
    fi
    nommerSautes "${1%.log}.xml"
}

# A stage's name, in a column wide enough for the longest.
libeller() { # label
    printf '%-54s ' "$1"
}

# The stages run side by side, each into its log, as soon as what it
# needs is there: the builds of the five build directories at once, the
# tests of a build once it is made. A stage that ends writes its status
# and its time beside its log (LOG.fin), which is what a stage that waits
# for it, and the report, wait for. A ctest run writes its JUnit report
# beside the log (--output-junit build/logs/LOG.xml), which names the
# tests it skipped.
executer() { # log command...: gives the stage's status
    local journal=$journaux/$1.log debut=$SECONDS statut=0
    shift
    "$@" >"$journal" 2>&1 || statut=$?
    echo "$statut $((SECONDS - debut))" >"$journal.fin"
    return "$statut"
}

# Waits for a stage to end; gives its status.
attendreEtape() { # log
    local fin=$journaux/$1.log.fin
    while [[ ! -f $fin ]]; do
        sleep 0.2
    done
    return "$(cut -d' ' -f1 "$fin")"
}

# The report of a stage, in the order of the run: its name, then its
# result once it has ended.
rapporter() { # label log
    local journal=$journaux/$2.log statut duree
    libeller "$1"
    attendreEtape "$2"
    read -r statut duree <"$journal.fin"
    bilan "$journal" "$statut" "$duree" 0 "$1"
    return "$statut"
}

# A stage whose lines are shown, indented, as they come: those it wrote
# before its turn at once, the others as it writes them.
rapporterSuivi() { # label log
    local journal=$journaux/$2.log statut duree
    echo "$1"
    until [[ -f $journal ]]; do
        sleep 0.2
    done
    tail -n +1 -f "$journal" --pid="$(cat "$journal.pid")" | sed -u 's/^/    /'
    attendreEtape "$2"
    read -r statut duree <"$journal.fin"
    libeller "$1"
    bilan "$journal" "$statut" "$duree" 1 "$1"
    return "$statut"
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
construit() { # label log
    rapporter "$@" || compterEtSortir
}

# The stages still running are stopped with the run, whatever ends it.
arreterEtapes() {
    local pid
    for pid in $(jobs -p); do
        kill -- -"$pid" 2>/dev/null
    done
    wait 2>/dev/null
}
trap arreterEtapes EXIT

compterEtSortir() {
    echo "$reussis passed, $echoues failed, $sautes skipped"
    ((echoues == 0))
    exit
}

# The processors this run may use, which every build and ctest run takes.
processeurs=$(nproc)

compilerPreset() { # preset
    configure_preset "$1" && cmake --build --preset "$1" -j "$processeurs"
}

# The debug build, its suite and the style checks, which read its
# compile commands.
chaineDebug() {
    executer build-debug compilerPreset debug || return
    executer tests-debug ctest --preset debug -j "$processeurs" \
        --output-junit "$journaux/tests-debug.xml"
    executer style tools/check-style.sh build/debug
}

# The release build, then the end-to-end tests (label bout-en-bout) of the
# debug build, once its suite has run, each against the shipped program it
# judges; those of the seam program, whose names end with _essai, learn
# nothing new there and are left out. Then the packages, which the release
# build directory makes.
chaineRelease() {
    executer build-release compilerLivres || return
    attendreEtape tests-debug || true
    local livresVariables
    mapfile -t livresVariables < <(variablesDesLivres)
    executer tests-release env "${livresVariables[@]}" ctest --test-dir build/debug \
        -L bout-en-bout -E '_essai$' --output-on-failure -j "$processeurs" \
        --output-junit "$journaux/tests-release.xml"
    executer package tools/check-package.sh
}

chaineSanitize() {
    executer build-sanitize compilerPreset sanitize || return
    executer tests-sanitize ctest --preset sanitize -j "$processeurs" \
        --output-junit "$journaux/tests-sanitize.xml"
}

# Each chain in its own process group, so that stopping the run stops
# everything it started.
set -m
rm -f "$journaux"/*.fin "$journaux"/*.xml "$journaux"/*.pid
chaineDebug &
executer coverage tools/coverage.sh --output-junit "$journaux/coverage.xml" &
chaineRelease &
chaineSanitize &
if ((secondesFuzz > 0)); then
    executer fuzz fuzz/run "$secondesFuzz" &
    echo $! >"$journaux/fuzz.log.pid"
fi
set +m

construit "build (debug)" build-debug
rapporter "tests (debug)" tests-debug
rapporter "coverage of src/ (gcovr, 100 % required)" coverage
rapporter "style (clang-format, clang-tidy)" style
construit "build (release), installed stripped" build-release
nomsLivres=$(cd "$livres/bin" && echo *)
rapporter "end-to-end tests of the shipped ${nomsLivres// /, }" tests-release
rapporter "Debian packages (facture and its companions)" package
if ((secondesFuzz == 0)); then
    libeller "fuzzing"
    echo "none    (FACTURE_FUZZ_SECONDS=0)"
else
    rapporterSuivi "fuzzing, $secondesFuzz s" fuzz
fi
construit "build (sanitizers)" build-sanitize
echo "(valgrind cannot run a sanitized program: the sanitized build has no memcheck runs)"
rapporter "tests (sanitizers)" tests-sanitize
compterEtSortir
