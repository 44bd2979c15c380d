#!/usr/bin/env bash
# run-page-tests.sh WEB_TREE BATCH EXAMPLES: the page's tests in Debian's
# chromium (page-test.js), on the page that the web tree built. Without a
# built page the tests are skipped (77), except in CI, where that fails.
set -euo pipefail
tree=$1 batch=$2 examples=$3
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -f "$tree/page/index.html" ] || [ ! -d "$tree/npm/node_modules/puppeteer-core" ]; then
  echo "web: no page in $tree (cmake --preset web && cmake --build --preset web)"
  [ -n "${CI:-}" ] && exit 1
  exit 77
fi
command -v chromium >/dev/null || { echo "web: chromium is missing (scripts/packages-test.txt)"; exit 1; }
export NODE_PATH="$tree/npm/node_modules"
export FLARVIK_PAGE="$tree/page" FLARVIK_BATCH="$batch" FLARVIK_EXAMPLES="$examples"
exec node --test "$here/page-test.js"
