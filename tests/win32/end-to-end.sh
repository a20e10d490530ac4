#!/usr/bin/env bash
# krlc.exe under Wine in a real X server, driven as a person would: open a
# Cyrillic-named file through the real open dialog, recode both ways, save,
# open a missing file into the error box, F3's game view with a font chosen
# through the open dialog, quit with "Выход". A fresh Wine
# prefix whose "MS Sans Serif" has Cyrillic, as on a Russian Windows.
# Usage: end-to-end.sh path/to/krlc.exe
# Needs wine, xvfb-run, xdotool, xclip.
set -euo pipefail

if [ "${1:-}" != --inside ]; then
    work=$(mktemp -d)
    trap 'WINEPREFIX="$work/wine" wineserver --kill 2>/dev/null || true; rm -rf "$work"' EXIT
    xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$(realpath "$1")" "$work"
    exit $?
fi
program=$2
work=$3
. "$(dirname "$0")/drive-window.sh"
start_wine "$work/wine"

# "Привет, мир!" CR LF "Жук жужжит." LF "Дом 30", in Windows-1251.
source_bytes='\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0!\r\n\xc6\xf3\xea \xe6\xf3\xe6\xe6\xe8\xf2.\n\xc4\xee\xec 30'
printf "$source_bytes" >"$work/пример.txt"
latin=$'Mphber, lhp!\r\nGsj fsffhr.\r\nEnl 30'
cyrillic=$(printf '\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0!\r\n\xc6\xf3\xea \xe6\xf3\xe6\xe6\xe8\xf2.\r\n\xc4\xee\xec \xc7\xce')

start_krlc "$program" "$work/krlc.log"

open_file "$(windows_name "$work/пример.txt")"
click to-latin
click save
wait_for '[ -f "$work/пример.txt2" ] && [ "$(cat "$work/пример.txt2"; echo x)" = "${latin}x" ]'
click to-cyrillic
click save
wait_for '[ "$(cat "$work/пример.txt2"; echo x)" = "${cyrillic}x" ]'
[ "$(od -An -tx1 "$work/пример.txt")" = "$(printf "$source_bytes" | od -An -tx1)" ] || fail "the source file changed"

open_file "$(windows_name "$work/нет такого.txt")"
box=$(wait_window '^krlc$')
xdotool windowfocus --sync "$box"
xdotool key Return
wait_gone '^krlc$'

# F3 in the editor: the font asked for, the view beside the window, the font remembered.
python3 "$(dirname "$0")/../../tools/make-demo-font.py" "$work/шрифт.sys"
xdotool mousemove --window "$form" 150 150 click 1
xdotool key F3
answer_open_dialog "$(windows_name "$work/шрифт.sys")" '^Шрифт игры$'
wait_window '^krlc$' >/dev/null
wine reg query 'HKCU\Software\krlc\krlc\GameView' /v font >/dev/null 2>&1 || fail "the font was not remembered"

click exit
wait_exit
echo "end-to-end: passed"
