# What driving either window under X with xdotool needs, whichever toolkit
# draws it; sourced by tests/qt/drive-window.sh and tests/win32/drive-window.sh.

fail() { echo "$(basename "$0"): $*" >&2; exit 1; }

# Polls a condition every 0.1 s for up to $2 seconds (30 unless given).
wait_for() {
    local tries=$(( ${2:-30} * 10 ))
    for _ in $(seq "$tries"); do
        if eval "$1"; then return 0; fi
        sleep 0.1
    done
    fail "timed out waiting for: $1"
}

# The X window of a shown top-level window whose title matches, once it is there.
wait_window() {
    local id
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.1
    done
    fail "no window named $1"
}

wait_gone() {
    for _ in $(seq 300); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the window named $1 stays"
}

# The buttons' centres in the client area, read from the form's design, by
# what they do.
declare -A button_centre=()
read_button_centres() {
    local design
    design="$(dirname "${BASH_SOURCE[0]}")/../../src/form/FormDesign.h"
    local -A role=([Button1]=exit [Button2]=to-latin [Button3]=open [Button4]=save [Button6]=to-cyrillic)
    local name left top width height
    while read -r name left top width height; do
        [ -n "${role[$name]:-}" ] && button_centre[${role[$name]}]="$(( left + width / 2 )) $(( top + height / 2 ))"
    done < <(sed -n 's/.*{"\(Button[0-9]*\)", ComponentKind::Button, {\([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)}.*/\1 \2 \3 \4 \5/p' "$design")
    [ "${#button_centre[@]}" -eq "${#role[@]}" ] || fail "not every button's place was found in $design"
}
read_button_centres

# Clicks a button (by what it does) in the window $1.
click_button() {
    # shellcheck disable=SC2086
    xdotool mousemove --window "$1" ${button_centre[$2]} click 1
}
