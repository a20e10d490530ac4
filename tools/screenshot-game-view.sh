#!/usr/bin/env bash
# Makes docs/game-view.png: the window with a sample loaded and recoded, and
# beside it the game view (F3) drawing the caret's line and its neighbours in
# a demo font made by tools/make-demo-font.py, under Xvfb.
# Usage: tools/screenshot-game-view.sh [path/to/krlc]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" != --inside ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    xvfb-run -a -s "-screen 0 1920x1080x24" "$0" --inside "$(realpath "${1:-$top/build/bin/krlc}")" "$work"
    exit $?
fi
work=$3
. "$top/tests/qt/drive-window.sh"

# The view's font, remembered as if chosen before: no dialog on F3.
"$top/tools/make-demo-font.py" "$work/DEMO.SYS"
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/krlc"
printf '[GameView]\nfont=%s\narea=scroll\n' "$work/DEMO.SYS" > "$XDG_CONFIG_HOME/krlc/krlc.conf"

iconv -f UTF-8 -t CP1251 "$top/data/sample-ru.txt" > "$work/intro.txt"
start_krlc "$2"
open_file "$work/intro.txt"
click to-latin
# The caret on the third line, then the view.
xdotool mousemove --window "$window" 60 112 click 1
xdotool key F3
title=$(program_title "$2")
view=$(timeout 20 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
[ -n "$view" ] || fail "the game view did not appear"
sleep 0.5

# Both windows where they are, on a grey ground (Xvfb has no window manager,
# so no frames, and its root window is black).
eval "$(xdotool getwindowgeometry --shell "$window" | sed 's/^/main_/')"
eval "$(xdotool getwindowgeometry --shell "$view" | sed 's/^/view_/')"
left=$((main_X < view_X ? main_X : view_X))
top_edge=$((main_Y < view_Y ? main_Y : view_Y))
right=$((main_X + main_WIDTH > view_X + view_WIDTH ? main_X + main_WIDTH : view_X + view_WIDTH))
bottom=$((main_Y + main_HEIGHT > view_Y + view_HEIGHT ? main_Y + main_HEIGHT : view_Y + view_HEIGHT))
import -window "$window" "$work/main.png"
import -window "$view" "$work/view.png"
mkdir -p "$top/docs"
convert -size "$((right - left))x$((bottom - top_edge))" xc:'#b8b8b8' \
    "$work/main.png" -geometry "+$((main_X - left))+$((main_Y - top_edge))" -composite \
    "$work/view.png" -geometry "+$((view_X - left))+$((view_Y - top_edge))" -composite \
    "$top/docs/game-view.png"
click exit
wait_exit
echo "wrote docs/game-view.png"
