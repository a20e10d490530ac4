#!/usr/bin/env bash
# Makes docs/font-sheet.png: the sheet `krlc-cli font export` draws of the
# demo font that tools/make-demo-font.py writes (no game file goes into it),
# its top rows, where the Latin coding's letters are.
# Usage: tools/make-font-sheet-picture.sh [path/to/krlc-cli]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "${1:-$top/build/bin/krlc-cli}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$top/tools/make-demo-font.py" "$work/DEMO.SYS"
"$cli" font export -o "$work/sheet.png" "$work/DEMO.SYS"
# Codes 0x20-0x7F: rows 2 to 7 of 60 pixels each, below a margin of 2.
convert "$work/sheet.png" -crop "x$((6 * 60))+0+$((2 + 2 * 60))" +repage -strip "$top/docs/font-sheet.png"
echo "wrote docs/font-sheet.png"
