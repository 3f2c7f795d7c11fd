#!/usr/bin/env bash
# Builds and runs every test: the suite, the style checks, then the same
# suite under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
cd "$top"
. tools/require.sh
require_build_tools
require_file /usr/include/gtest/gtest.h libgtest-dev

cmake --workflow --preset test
tools/check-style.sh build/debug
cmake --workflow --preset sanitize
