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

# The program's own sources, the test support (its fork, exec, terminal
# and mount code above all) and the fuzz targets, with the compile commands
# of the debug build, which builds them all; the headers of the program and
# of the support are checked where they are included. Four files to a
# call, as many calls at once as the processors the run may use.
build=${1:-build/debug}
mapfile -t analyses < <(git ls-files 'src/*.cpp' 'tests/support/*.cpp' 'fuzz/*.cpp')
printf '%s\0' "${analyses[@]}" |
    xargs -0 -P "$(nproc)" -n 4 clang-tidy --quiet -p "$build" --header-filter='(src|tests/support)/' 2>/dev/null
echo "clang-tidy: ${#analyses[@]} files clean"
