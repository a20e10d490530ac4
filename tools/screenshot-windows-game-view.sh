#!/usr/bin/env bash
# Makes docs/game-view-windows.png: krlc.exe under Wine with the sample
# loaded and its game view open beside it (F3, the font chosen in the
# "Шрифт игры" dialog: a demo font, no game file), under Xvfb.
# Usage: tools/screenshot-windows-game-view.sh [path/to/krlc.exe]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

. "$top/tests/win32/drive-window.sh"
run_in_xvfb 1600x1000x24 "$@"

iconv -f UTF-8 -t CP1251 "$top/data/sample-ru.txt" >"$work/intro.txt"
python3 "$top/tools/make-demo-font.py" "$work/FONT5X6P.SYS"
start_krlc "$exe" "$work/krlc.log"
open_file "$(windows_name "$work/intro.txt")"
before=$(xdotool search --onlyvisible --name . | sort)
xdotool mousemove --window "$form" 150 150 click 1
xdotool key F3
answer_open_dialog "$(windows_name "$work/FONT5X6P.SYS")" '^Шрифт игры$'
sleep 1
view=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --name . | sort) | head -n 1)
[ -n "$view" ] || fail "the game view did not open"
# Without a window manager they are separate X windows, the view over the
# window's edge here: moved off it, each taken alone, then side by side.
eval "$(xdotool getwindowgeometry --shell "$form")"
xdotool windowsize "$view" 560 260
xdotool windowmove "$view" $((X + WIDTH + 24)) "$Y"
sleep 1
timeout 10 import -window "$form" "$work/form.png"
timeout 10 import -window "$view" "$work/view.png"
convert "$work/form.png" "$work/view.png" -background white -splice 12x0 -gravity north +append +repage \
    -strip "$top/docs/game-view-windows.png"
click exit
wait_exit
echo "wrote docs/game-view-windows.png"
