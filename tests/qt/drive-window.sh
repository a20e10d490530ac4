# Shell functions that drive the real window under X with xdotool.
# Source it; it needs $work (a scratch folder) and sets $window.
. "$(dirname "${BASH_SOURCE[0]}")/../support/drive-window.sh"

# Starts the program: its path, or a command that runs it in the end.
start_krlc() {
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    "$@" &
    krlc_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Конвертер Кириллица' | head -n 1)
    [ -n "$window" ] || fail "the window did not appear"
}

click() {
    click_button "$window" "$1"
}

# Opens a file through the real dialog: its full path typed, then Return.
open_file() {
    local pattern='^(Open|Открыть)'
    click open
    local dialog
    dialog=$(timeout 20 xdotool search --sync --onlyvisible --name "$pattern" | head -n 1)
    [ -n "$dialog" ] || fail "the open dialog did not appear"
    xdotool windowfocus --sync "$dialog"
    xdotool type --delay 20 "$1"
    # The completer's list may take the first Return; press until it closes.
    for _ in $(seq 10); do
        xdotool key Return
        sleep 0.3
        xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1 || return 0
    done
    fail "the open dialog did not close"
}

# The program's title as the window derives it from its file name: the
# folder and everything from the first "." dropped, all but the first
# character in lower case.
program_title() {
    local name=${1##*/}
    name=${name%%.*}
    local rest=${name:1}
    printf '%s' "${name:0:1}${rest,,}"
}

# Answers the error box (captioned with the program's title) with its OK
# button; fails when no box appears.
dismiss_error_box() {
    local box
    box=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)
    [ -n "$box" ] || fail "the error box did not appear"
    xdotool windowfocus --sync "$box"
    xdotool key Return
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the error box did not close"
}

# Waits up to twenty seconds for the program to end; its exit status.
wait_exit() {
    for _ in $(seq 200); do
        kill -0 "$krlc_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$krlc_pid" 2>/dev/null; then
        kill "$krlc_pid"
        fail "the program did not end"
    fi
    local status=0
    wait "$krlc_pid" || status=$?
    return "$status"
}
