#!/usr/bin/env bash
# The real program in a real X server: open a file through the real dialog,
# recode it, save it, quit. Usage: end-to-end.sh path/to/krlc
set -euo pipefail

if [ "${1:-}" != --inside ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$(realpath "$1")" "$work"
    exit $?
fi
work=$3
. "$(dirname "$0")/drive-window.sh"

# "Привет, мир!" CR LF "Дом 30" LF, in Windows-1251.
source_bytes='\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0!\r\n\xc4\xee\xec 30\n'
printf "$source_bytes" > "$work/intro.txt"
expected=$'Mphber, lhp!\r\nEnl 30\r\n'

start_krlc "$2"
open_file "$work/intro.txt"
click to-latin
click save
wait_for '[ -f "$work/intro.txt2" ] && [ "$(cat "$work/intro.txt2"; echo x)" = "${expected}x" ]'

# A refused file (over the capacity) leaves the save aimed at intro.txt: an
# earlier output of the refused file stays as it was.
truncate -s 33M "$work/big33.txt"
printf 'earlier output' > "$work/big33.txt2"
rm "$work/intro.txt2"
open_file "$work/big33.txt"
dismiss_error_box "$(program_title "$2")"
click save
wait_for '[ -f "$work/intro.txt2" ] && [ "$(cat "$work/intro.txt2"; echo x)" = "${expected}x" ]'
[ "$(cat "$work/big33.txt2")" = "earlier output" ] || fail "the refused file's earlier output changed"

click exit
status=0
wait_exit || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
[ "$(od -An -tx1 "$work/intro.txt")" = "$(printf "$source_bytes" | od -An -tx1)" ] ||
    fail "the source file changed"

# Under a limit on file sizes (ulimit -f) a save fails in its box, as on a
# full disk: the window stays, the earlier output too, and no temporary.
head -c 65536 /dev/zero | tr '\0' 'a' > "$work/big.txt"
printf 'earlier output' > "$work/big.txt2"
start_krlc bash -c 'ulimit -f 16 && exec "$0"' "$2"
open_file "$work/big.txt"
click save
dismiss_error_box "$(program_title "$2")"
[ "$(cat "$work/big.txt2")" = "earlier output" ] || fail "a failed save changed the earlier output"
leftover=$(find "$work" -maxdepth 1 -name 'big.txt2?*')
[ -z "$leftover" ] || fail "a failed save left $leftover"
click exit
status=0
wait_exit || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after a failed save"
echo "end-to-end: passed"
