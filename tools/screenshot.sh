#!/usr/bin/env bash
# Makes docs/screenshot.png: the window with a sample loaded and recoded,
# under Xvfb. Usage: tools/screenshot.sh [path/to/krlc]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" != --inside ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$(realpath "${1:-$top/build/bin/krlc}")" "$work"
    exit $?
fi
work=$3
. "$top/tests/qt/drive-window.sh"

iconv -f UTF-8 -t CP1251 "$top/data/sample-ru.txt" > "$work/intro.txt"
start_krlc "$2"
open_file "$work/intro.txt"
click to-latin
sleep 0.5
mkdir -p "$top/docs"
import -window "$window" "$top/docs/screenshot.png"
click exit
wait_exit
echo "wrote docs/screenshot.png"
