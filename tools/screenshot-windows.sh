#!/usr/bin/env bash
# Makes docs/screenshot-windows.png: krlc.exe under Wine with the sample
# loaded through the open dialog and recoded, under Xvfb.
# Usage: tools/screenshot-windows.sh [path/to/krlc.exe]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

. "$top/tests/win32/drive-window.sh"
run_in_xvfb 1024x768x24 "$@"

iconv -f UTF-8 -t CP1251 "$top/data/sample-ru.txt" >"$work/intro.txt"
start_krlc "$exe" "$work/krlc.log"
open_file "$(windows_name "$work/intro.txt")"
click to-latin
sleep 0.5
mkdir -p "$top/docs"
timeout 10 import -window "$form" "$top/docs/screenshot-windows.png"
click exit
wait_exit
echo "wrote docs/screenshot-windows.png"
