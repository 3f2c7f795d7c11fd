#!/usr/bin/env bash
# Builds facture, optimised, and starts it in the current directory, where
# it saves the invoice file. Only facture is built: it needs nothing but
# cmake, make and g++.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
. "$top/tools/require.sh"
. "$top/tools/configure.sh"
require_build_tools
(cd "$top" && configure_preset release >/dev/null && cmake --build --preset release --target facture >/dev/null)
exec "$top/build/release/facture"
