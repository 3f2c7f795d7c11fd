#!/usr/bin/env bash
# Builds and runs every test: the suite, the style checks, a bounded fuzz
# run of a whole invoice, then the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
cd "$top"
. tools/require.sh
require_build_tools
require_file /usr/include/gtest/gtest.h libgtest-dev

cmake --workflow --preset test
tools/check-style.sh build/debug
fuzz/run "${FACTURE_FUZZ_SECONDS:-90}"
cmake --workflow --preset sanitize
