#!/usr/bin/env bash
# krlc.exe under Wine in a real X server, driven as a person would: open a
# Cyrillic-named file through the real open dialog, recode both ways, save,
# open a missing file into the error box, quit with "Выход". A fresh Wine
# prefix whose "MS Sans Serif" has Cyrillic, as on a Russian Windows.
# Usage: end-to-end.sh path/to/krlc.exe [screenshot.png]
# Needs wine, xvfb-run, xdotool, xclip; the screenshot ImageMagick's import.
set -euo pipefail

if [ "${1:-}" != --inside ]; then
    work=$(mktemp -d)
    trap 'WINEPREFIX="$work/wine" wineserver --kill 2>/dev/null || true; rm -rf "$work"' EXIT
    xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$(realpath "$1")" "$work" "${2:+$(realpath -m "$2")}"
    exit $?
fi
program=$2
work=$3
screenshot=${4:-}
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8

fail() { echo "end-to-end: $*" >&2; exit 1; }
# The X window of a top-level window whose title matches, once it is there.
wait_window() {
    local id
    for _ in $(seq 1 120); do
        id=$(xdotool search --name "$1" 2>/dev/null | head -1) && [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.25
    done
    fail "no window named $1"
}
wait_gone() {
    for _ in $(seq 1 120); do
        xdotool search --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.25
    done
    fail "the window named $1 stays"
}
wait_for() {
    for _ in $(seq 1 120); do
        eval "$1" && return 0
        sleep 0.25
    done
    fail "waited in vain for: $1"
}
# Client-area points: the X window of a Wine top-level is its client area.
click() {
    case $1 in
    exit) xdotool mousemove --window "$form" 320 420 click 1 ;;
    to-latin) xdotool mousemove --window "$form" 200 420 click 1 ;;
    open) xdotool mousemove --window "$form" 76 420 click 1 ;;
    save) xdotool mousemove --window "$form" 76 452 click 1 ;;
    to-cyrillic) xdotool mousemove --window "$form" 200 452 click 1 ;;
    esac
    sleep 0.5
}
# The name goes in through the clipboard: xdotool types Cyrillic unreliably.
open_file() {
    click open
    local dialog
    dialog=$(wait_window '^Open$')
    sleep 0.5
    printf '%s' "$1" | xclip -selection clipboard
    xdotool windowfocus --sync "$dialog"
    xdotool key ctrl+a ctrl+v
    sleep 0.2
    xdotool key Return
    wait_gone '^Open$'
    sleep 0.5
}
windows_name() { echo "Z:${1//\//\\}"; }

{
    wineboot --init
    for face in "MS Sans Serif" "MS Shell Dlg" "System"; do
        wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v "$face" /d "DejaVu Sans" /f
    done
    wineserver --wait
} >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; fail "Wine could not be set up"; }

# "Привет, мир!" CR LF "Жук жужжит." LF "Дом 30", in Windows-1251.
source_bytes='\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0!\r\n\xc6\xf3\xea \xe6\xf3\xe6\xe6\xe8\xf2.\n\xc4\xee\xec 30'
printf "$source_bytes" >"$work/пример.txt"
latin=$'Mphber, lhp!\r\nGsj fsffhr.\r\nEnl 30'
cyrillic=$(printf '\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0!\r\n\xc6\xf3\xea \xe6\xf3\xe6\xe6\xe8\xf2.\r\n\xc4\xee\xec \xc7\xce')

wine "$program" >"$work/krlc.log" 2>&1 &
pid=$!
form=$(wait_window 'Конвертер')
sleep 1

open_file "$(windows_name "$work/пример.txt")"
click to-latin
click save
wait_for '[ -f "$work/пример.txt2" ] && [ "$(cat "$work/пример.txt2"; echo x)" = "${latin}x" ]'
[ -z "$screenshot" ] || timeout 10 import -window "$form" "$screenshot"
click to-cyrillic
click save
wait_for '[ "$(cat "$work/пример.txt2"; echo x)" = "${cyrillic}x" ]'
[ "$(od -An -tx1 "$work/пример.txt")" = "$(printf "$source_bytes" | od -An -tx1)" ] || fail "the source file changed"

open_file "$(windows_name "$work/нет такого.txt")"
box=$(wait_window '^krlc$')
xdotool windowfocus --sync "$box"
xdotool key Return
wait_gone '^krlc$'

click exit
for _ in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
kill -0 "$pid" 2>/dev/null && fail "Выход did not end the program"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
echo "end-to-end: passed"
