#!/bin/bash
# The outputs of two builds side by side (scripts/compare/outputs.sh), and
# every file that differs between them.
#
#   scripts/compare/compare-builds.sh OLD_BUILD NEW_BUILD [plain|all] [WORK_DIR]
#
# Exit status 0 when every output is the same, 1 otherwise.
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=${4:-$(mktemp -d /tmp/flarvik-compare.XXXXXX)}
mkdir -p "$work"
"$here/outputs.sh" "$1" "$work/old" "${3:-all}" &
"$here/outputs.sh" "$2" "$work/new" "${3:-all}" &
wait
# The absolute folders of the two runs appear in commands and messages.
if diff -r -q "$work/old" "$work/new" > "$work/differences"; then
    echo "same outputs ($(find "$work/old" -type f | wc -l) files), in $work"
    exit 0
fi
echo "outputs differ, in $work:"
sed -e "s|$work/||g" "$work/differences"
exit 1
