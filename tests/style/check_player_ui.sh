#!/bin/sh
# The room player's window stays in the shape docs/architecture.md gives it:
# - every file of the folder is under 500 lines;
# - the folder's files include each other as a tree (no cycle, a .h and its
#   .cpp counted as one part);
# - a page's header (…Page.h, …Panel.h) is included only by the page itself
#   and by the window that assembles the pages (MainWindow*), and the
#   services page by its controller, which builds it.
# Usage: check_player_ui.sh UI_FOLDER   (src/player/ui of the tree)
set -eu
cd "$1"
MaxLines=500
failed=0

for file in *.cpp *.h; do
    lines=$(wc -l <"$file")
    if [ "$lines" -ge "$MaxLines" ]; then
        echo "FAIL: $file has $lines lines (limit: under $MaxLines)"
        failed=1
    fi
done

# One "includer included" pair per include of a header of this folder.
pairs=$(for file in *.cpp *.h; do
    part=${file%.*}
    sed -n 's|^#include "player/ui/\([A-Za-z0-9_]*\)\.h".*|\1|p' "$file" | while read -r header; do
        [ "$header" = "$part" ] || echo "$part $header"
    done
done | sort -u)

# tsort names a loop on its error output when the pairs are not a tree.
loop=$(echo "$pairs" | tsort 2>&1 >/dev/null || true)
if [ -n "$loop" ]; then
    echo "FAIL: the includes of the folder form a cycle:"
    echo "$loop" | sed 's/^/    /'
    failed=1
fi

strays=$(echo "$pairs" | awk '
    $2 !~ /(Page|Panel)$/ { next }
    $1 ~ /^MainWindow/ { next }
    $1 == "RoomServicesController" && $2 == "ServicesPage" { next }
    { print $1 " includes the page header " $2 ".h" }')
if [ -n "$strays" ]; then
    echo "FAIL: only the window assembles pages:"
    echo "$strays" | sed 's/^/    /'
    failed=1
fi

if [ "$failed" -ne 0 ]; then
    exit 1
fi
echo "$(ls ./*.cpp ./*.h | wc -l) files under $MaxLines lines, includes a tree, page headers only in the window"
