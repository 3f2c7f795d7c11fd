#!/usr/bin/env bash
# The code is formatted by the root .clang-format and clean under the root
# .clang-tidy; this names every file that is not, and then fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. tools/require.sh
require_packages clang-format clang-tidy

mapfile -t sources < <(git ls-files '*.cpp' '*.hpp' '*.c' '*.h')
clang-format --dry-run --Werror "${sources[@]}"
echo "clang-format: ${#sources[@]} files formatted"

# The program's own sources, with the compile commands of the debug build.
build=${1:-build/debug}
mapfile -t programme < <(git ls-files 'src/*.cpp')
clang-tidy --quiet -p "$build" "${programme[@]}" 2>/dev/null
echo "clang-tidy: ${#programme[@]} files clean"
