#!/usr/bin/env bash
# Builds facture, optimised, and starts it in the current directory, where
# it saves the invoice file.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
. "$top/tools/require.sh"
. "$top/tools/configure.sh"
require_build_tools
(cd "$top" && configure_preset release >/dev/null && cmake --build --preset release >/dev/null)
exec "$top/build/release/facture"
