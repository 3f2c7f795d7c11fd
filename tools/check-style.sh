#!/usr/bin/env bash
# The code is formatted by the root .clang-format and clean under the root
# .clang-tidy; this fails on the first file that is not.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. tools/require.sh
require_command clang-format clang-format
require_command clang-tidy clang-tidy

mapfile -t sources < <(git ls-files '*.cpp' '*.hpp' '*.c' '*.h')
clang-format --dry-run --Werror "${sources[@]}"
echo "clang-format: ${#sources[@]} files formatted"

# The program's own sources, with the compile commands of the debug build.
build=${1:-build/debug}
mapfile -t programme < <(git ls-files 'src/*.cpp')
clang-tidy --quiet -p "$build" "${programme[@]}" 2>/dev/null
echo "clang-tidy: ${#programme[@]} files clean"
