#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
FLARVIK_ROOT=$(cd "$(dirname "$0")" && pwd)
. "$FLARVIK_ROOT/scripts/setup.sh"

flarvik_install_packages
flarvik_build build/release -DCMAKE_BUILD_TYPE=Release
program="$FLARVIK_ROOT/build/release/src/ui/flarvik"
if [ -x "$program" ]; then
  exec "$program" "$@"
fi
echo "Everything is built, but the window program is not there yet."
