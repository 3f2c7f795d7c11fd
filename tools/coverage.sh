#!/usr/bin/env bash
# What the suite runs of the program's own sources: a Debug build in
# build/coverage with gcc's --coverage on src/ alone, the whole suite on
# fresh counters (the end-to-end children write theirs as they exit), then
# gcovr on src/, exception edges left out since the program never throws.
# Prints the figures, then every line and branch left uncovered; run as
# root, fails unless both lines and branches are at 100 %. Its arguments are given to
# ctest (the test command asks for a JUnit report).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. tools/require.sh
. tools/configure.sh
require_packages cmake make g++ libgmp-dev libgtest-dev gcovr "${FACTURE_PAQUETS_REGLES_PEPPOL[@]}"

build=build/coverage
configure_build "$build" -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DFACTURE_COVERAGE=ON
cmake --build "$build" -j "$(nproc)"
find "$build" -name '*.gcda' -delete

# Serial: children that create the same fresh counter file at once lose
# counts. A child under a file size limit, or one run as nobody, cannot
# write its counters at all and says so on its standard error, so those
# runs stay out of this stage (the other stages run them); so does the
# test that kills facture-journal at each of its system calls, since the
# writes of the counters at its end are among them: killed in the middle
# of one, it leaves the counter file cut, and the counts before it lost.
ctest --test-dir "$build" -E 'limite_de_taille|nobody|tueeAChaqueAppel' --output-on-failure "$@"

filtres=(--root . --filter 'src/' --exclude-throw-branches --object-directory "$build"
    --exclude-directories "$build/CMakeFiles/[0-9.]+")
# As root (CI, the developers' machines) every test runs and the gate is
# 100 %. Anyone else skips the tests that need root (a clerk dropped to
# nobody, a FUSE mount), whose lines then stay unrun: the figures are
# shown, and said to be a user's, but do not fail the stage.
seuil=(--fail-under-line 100 --fail-under-branch 100)
if ((EUID != 0)); then
    seuil=()
    echo "coverage: run as $(id -un), not root: the tests that need root were skipped, so the figures may be below 100 % without failing this stage"
fi
statut=0
# The report goes to a file of the build: gcovr checks that it can write
# its output by creating and then unlinking it, so given /dev/null it would
# remove the device for the whole machine (it runs as root) and leave its
# report there as a regular file, which every program then reads as
# /dev/null.
gcovr "${filtres[@]}" --print-summary "${seuil[@]}" --txt "$build/coverage.txt" || statut=$?
echo "== lines not run"
gcovr "${filtres[@]}" --txt - | grep -v -e ' 100%' -e ' --%' || true
echo "== branches not taken"
gcovr "${filtres[@]}" --txt - --branches | grep -v -e ' 100%' -e ' --%' || true
exit "$statut"
