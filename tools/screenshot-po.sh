#!/usr/bin/env bash
# Makes docs/po-in-poedit.png: the catalogue that po-import makes of the
# program tests' English and Russian string files, open in Poedit (Debian's
# poedit and hunspell-ru), under Xvfb.
# Usage: tools/screenshot-po.sh [path/to/krlc-cli]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "${1:-$top/build/bin/krlc-cli}")
fixtures=$top/tests/cli/fixtures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cli" pack --raw -o "$work/EN.PAK" "$fixtures/po-en.dump"
"$cli" pack -e utf-8 -o "$work/RU.PAK" "$fixtures/po-ru-utf8.dump"
"$cli" po-import -o "$work/ru.po" "$work/EN.PAK" "$work/RU.PAK" || true # it names the strings it leaves out

export HOME=$work/home # a first run of Poedit, nothing remembered
mkdir -p "$HOME"
xvfb-run -a -s "-screen 0 1100x700x24" sh -c "
    poedit '$work/ru.po' >/dev/null 2>&1 &
    sleep 10
    xdotool key Down Down Down Down   # the conversation's first line
    sleep 2
    import -window root '$work/screen.png'
    kill \$!"
convert "$work/screen.png" -crop 900x690+0+0 +repage -strip "$top/docs/po-in-poedit.png"
echo "wrote docs/po-in-poedit.png"
