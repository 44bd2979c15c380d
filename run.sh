#!/usr/bin/env bash
# Installs what building and running need, builds the programs (no tests,
# no benchmarks) and starts the window program.
set -euo pipefail
FLARVIK_ROOT=$(cd "$(dirname "$0")" && pwd)
. "$FLARVIK_ROOT/scripts/setup.sh"

flarvik_install_packages packages.txt
# build/release is shared with test.sh: a tree it has configured keeps its
# tests, and only the programs are built here.
if [ -f "$FLARVIK_ROOT/build/release/CMakeCache.txt" ]; then
  cmake --build "$FLARVIK_ROOT/build/release" --target programs -j "$(nproc)"
else
  flarvik_build programs
fi
# Outside a desktop session Qt warns that XDG_RUNTIME_DIR is not set: a
# private folder of this user's stands in for it.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="${TMPDIR:-/tmp}/flarvik-runtime-$(id -u)"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
exec "$FLARVIK_ROOT/build/release/bin/flarvik" "$@"
