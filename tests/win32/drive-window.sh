# Driving krlc.exe under Wine in an X server without a window manager, as a
# person would; sourced by the scripts that do. Needs wine, xdotool, xclip.

# A fresh Wine prefix in $1 whose "MS Sans Serif" has Cyrillic, as on a
# Russian Windows (Wine's own lacks most of it).
start_wine() {
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
    {
        wineboot --init
        for face in "MS Sans Serif" "MS Shell Dlg" "System"; do
            wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v "$face" /d "DejaVu Sans" /f
        done
        wineserver --wait
    } >"$1.log" 2>&1 || { cat "$1.log"; fail "Wine could not be set up"; }
}

. "$(dirname "${BASH_SOURCE[0]}")/../support/drive-window.sh"

# A picture-making script's start: the script runs itself again under Xvfb
# (screen $1) with a work folder removed at the end; in that run, exe is
# krlc.exe (its first argument, else the Windows build's) and Wine is set up
# in $work. Needs $top, the repository.
run_in_xvfb() {
    local screen=$1
    shift
    if [ "${1:-}" != --inside ]; then
        work=$(mktemp -d)
        trap 'WINEPREFIX="$work/wine" wineserver --kill 2>/dev/null || true; rm -rf "$work"' EXIT
        xvfb-run -a -s "-screen 0 $screen" "$0" --inside "$(realpath "${1:-$top/build-windows/bin/krlc.exe}")" "$work"
        exit $?
    fi
    exe=$2
    work=$3
    start_wine "$work/wine"
}

# The X window of a Wine top-level window is its client area: the design's
# places are its points.
click() {
    click_button "$form" "$1"
    sleep 0.5
}
# The name goes in through the clipboard: xdotool types Cyrillic unreliably.
open_file() {
    click open
    answer_open_dialog "$1"
}
# The dialog's title: $2, else the system's own "Open".
answer_open_dialog() {
    local dialog title=${2:-^Open\$}
    dialog=$(wait_window "$title")
    sleep 0.5
    printf '%s' "$1" | xclip -selection clipboard
    xdotool windowfocus --sync "$dialog"
    xdotool key ctrl+a ctrl+v
    sleep 0.2
    xdotool key Return
    wait_gone "$title"
    sleep 0.5
}
windows_name() { echo "Z:${1//\//\\}"; }

# krlc.exe ($1) started, its output into $2; $form is its window.
start_krlc() {
    wine "$1" >"$2" 2>&1 &
    krlc_pid=$!
    form=$(wait_window 'Конвертер')
    sleep 1
}
wait_exit() {
    for _ in $(seq 1 40); do kill -0 "$krlc_pid" 2>/dev/null || break; sleep 0.25; done
    kill -0 "$krlc_pid" 2>/dev/null && fail "Выход did not end the program"
    local status=0
    wait "$krlc_pid" || status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
}
