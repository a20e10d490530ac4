#!/usr/bin/env bash
# Whole-process comparison: `cat`, `LC_ALL=C tr` with the Cyrillic-to-Latin
# mapping, and `krlc-cli to-latin`, each reading a Windows-1251 Russian text
# on standard input and writing standard output to /dev/null and to a file.
# The runs are interleaved (every command once per round, in a rotating
# order) so that a busy moment of the machine hits all of them alike; the
# table shows the median of the rounds.
#
# Then a file of a translator's size (--small, 50 kB) named on the command
# line, `cat FILE` against `krlc-cli to-latin FILE -o -`, to /dev/null: there
# the start of the process is all the time, so it is timed by hyperfine
# without a shell in between.
#
#   bench/whole-process.sh [--runs N] [--size BYTES] [--small BYTES] [--build DIR] [--cli PATH] [--work DIR]
#
# Defaults: 7 runs, 268435456 bytes (256 MiB), 51200 bytes, DIR=build,
# PATH=DIR/bin/krlc-cli, work files in DIR/bench-data (inputs kept between
# runs, output removed).
set -euo pipefail

runs=7
size=$((256 * 1024 * 1024))
small=51200
build=build
cli=
work=

usage() {
    echo "usage: bench/whole-process.sh [--runs N] [--size BYTES] [--small BYTES] [--build DIR] [--cli PATH] [--work DIR]" >&2
    exit 2
}

while [ $# -gt 0 ]; do
    case $1 in
    --runs) runs=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --small) small=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --cli) cli=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    -h | --help) usage ;;
    *) echo "whole-process.sh: unknown argument '$1'" >&2; usage ;;
    esac
done
[[ $runs =~ ^[1-9][0-9]*$ && $size =~ ^[1-9][0-9]*$ && $small =~ ^[1-9][0-9]*$ ]] || usage
cli=${cli:-$build/bin/krlc-cli}
work=${work:-$build/bench-data}
data_tool=$build/bin/krlc-bench-data

if [ ! -x "$data_tool" ]; then
    echo "whole-process.sh: $data_tool is missing; build first (make bench)" >&2
    exit 2
fi
mkdir -p "$work"
input=$work/russian-text-$size.txt
output=$work/output.txt
reference=$work/reference.txt
trap 'rm -f "$output" "$reference"' EXIT

if [ ! -f "$input" ] || [ "$(stat -c %s "$input")" != "$size" ]; then
    echo "Writing $size bytes of Russian text to $input"
    "$data_tool" text "$size" >"$input.part"
    mv "$input.part" "$input"
fi

# The tr sets come from the program's own table: every byte it changes.
{ read -r tr_from; read -r tr_to; } < <("$data_tool" tr-sets to-latin)

run_cat() { cat; }
run_tr() { LC_ALL=C tr "$tr_from" "$tr_to"; }
run_cli() { "$cli" to-latin; }

names=(cat tr)
labels=("cat" "LC_ALL=C tr")
note=
if [ -x "$cli" ]; then
    # Same bytes as tr, or the timing compares different work.
    run_tr <"$input" >"$reference"
    run_cli <"$input" >"$output"
    if ! cmp -s "$reference" "$output"; then
        echo "whole-process.sh: '$cli to-latin' does not give the bytes that tr gives" >&2
        cmp "$reference" "$output" >&2 || true
        exit 1
    fi
    rm -f "$reference" "$output"
    names+=(cli)
    labels+=("krlc-cli to-latin")
else
    note="krlc-cli skipped: $cli is not built yet."
fi
targets=(null file)

cat "$input" >/dev/null # into the page cache

declare -A seconds # "name target" -> the run times, space-separated
count=${#names[@]}
for ((round = 0; round < runs; round++)); do
    for target in "${targets[@]}"; do
        for ((k = 0; k < count; k++)); do
            name=${names[(k + round) % count]}
            rm -f "$output"
            if [ "$target" = null ]; then
                start=$EPOCHREALTIME
                "run_$name" <"$input" >/dev/null
                end=$EPOCHREALTIME
            else
                start=$EPOCHREALTIME
                "run_$name" <"$input" >"$output"
                end=$EPOCHREALTIME
            fi
            seconds["$name $target"]+="$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f", e - s }') "
        done
    done
    printf '.' >&2
done
printf '\n' >&2
rm -f "$output"

median() {
    tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

declare -A med
for name in "${names[@]}"; do
    for target in "${targets[@]}"; do
        med["$name $target"]=$(median "${seconds["$name $target"]}")
    done
done

mib=$(awk -v b="$size" 'BEGIN { printf "%g", b / 1048576 }')
echo
echo "Whole process, $mib MiB of Windows-1251 Russian text on stdin, median of $runs interleaved runs"
echo
echo "| command | to /dev/null | GB/s | x cat | to a file | GB/s | x cat |"
echo "|---|---|---|---|---|---|---|"
for ((k = 0; k < count; k++)); do
    name=${names[k]}
    awk -v label="${labels[k]}" -v b="$size" \
        -v n="${med["$name null"]}" -v f="${med["$name file"]}" \
        -v cn="${med["cat null"]}" -v cf="${med["cat file"]}" \
        'BEGIN { printf "| %s | %.3f s | %.2f | %.2f | %.3f s | %.2f | %.2f |\n",
                 label, n, b / n / 1e9, n / cn, f, b / f / 1e9, f / cf }'
done
if [ -n "$note" ]; then
    echo
    echo "$note"
else
    echo
    awk -v tn="${med["tr null"]}" -v tf="${med["tr file"]}" \
        -v kn="${med["cli null"]}" -v kf="${med["cli file"]}" \
        'function speed(t, k) { return t >= k ? sprintf("%.1fx faster", t / k) : sprintf("%.1fx slower", k / t) }
         BEGIN { printf "krlc-cli to-latin against tr: %s to /dev/null, %s to a file.\n",
                 speed(tn, kn), speed(tf, kf) }'
fi

# A translator's file: the start of the process against cat's.
if [ -n "$note" ]; then
    exit 0
fi
if ! command -v hyperfine >/dev/null; then
    echo
    echo "Small file skipped: hyperfine is not installed (apt-get install hyperfine)."
    exit 0
fi
small_input=$work/russian-text-$small.txt
if [ ! -f "$small_input" ] || [ "$(stat -c %s "$small_input")" != "$small" ]; then
    "$data_tool" text "$small" >"$small_input"
fi
json=$work/small.json
# Startups take some milliseconds and this machine's noise is of the same
# size, so the two commands are timed in rounds, in alternating order, and
# the table shows the median over the rounds of each round's median and ratio.
python3 - "$small_input" "$cli" "$json" <<'PYTHON'
import json, statistics, subprocess, sys
small_input, cli, json_path = sys.argv[1:]
commands = [f"cat {small_input}", f"{cli} to-latin {small_input} -o -"]
rounds, runs = 15, 200
medians = [[], []]
for round_number in range(rounds):
    order = commands if round_number % 2 == 0 else commands[::-1]
    subprocess.run(["hyperfine", "-N", "--style", "none", "--warmup", "20", "--runs", str(runs),
                    "--export-json", json_path, *order], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    result = {r["command"]: r["median"] for r in json.load(open(json_path))["results"]}
    for index, command in enumerate(commands):
        medians[index].append(result[command])
ratios = [k / c for c, k in zip(*medians)]
print()
print(f"A file of {len(open(small_input, 'rb').read())} bytes named on the command line, to /dev/null:")
print(f"{rounds} rounds of {runs} runs each (hyperfine -N), medians over the rounds")
print()
print("| command | median | x cat |")
print("|---|---|---|")
print(f"| `cat FILE` | {statistics.median(medians[0]) * 1000:.2f} ms | 1.00 |")
print(f"| `krlc-cli to-latin FILE -o -` | {statistics.median(medians[1]) * 1000:.2f} ms | "
      f"{statistics.median(ratios):.2f} (rounds {min(ratios):.2f}-{max(ratios):.2f}) |")
PYTHON
rm -f "$json"

# The game's string file at its shipped size: unpack to standard output, and
# pack into a file (flushed to the disk, as every output is).
strings_dump=$work/strings.txt
strings_pak=$work/STRINGS.PAK
"$data_tool" strings >"$strings_dump"
"$cli" pack -o "$strings_pak" "$strings_dump"
hyperfine -N --style none --warmup 10 --runs 200 --export-json "$json" \
    "$cli unpack $strings_pak" "$cli pack -o $work/packed.pak $strings_dump" >/dev/null
echo
echo "The game's string file, $(stat -c %s "$strings_pak") bytes ($(grep -c '^[0-9]*:' "$strings_dump") strings), median of 200 runs (hyperfine -N)"
echo
echo "| command | median |"
echo "|---|---|"
python3 - "$json" <<'PYTHON'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
for label, result in zip(["krlc-cli unpack STRINGS.PAK", "krlc-cli pack -o STRINGS.PAK TEXT"], results):
    print(f"| `{label}` | {result['median'] * 1000:.1f} ms |")
PYTHON
rm -f "$json" "$work/packed.pak"

# The same strings through a translation catalogue: an "English" file (the
# Russian dump packed as it is, 'я' = 0xFF, which a string cannot hold, made
# 'a'), its template, the catalogue po-import makes with the Russian file,
# and the game's file packed from that catalogue (every string translated).
english_pak=$work/ENGLISH.PAK
catalogue=$work/ru.po
tr '\377' 'a' <"$strings_dump" >"$work/english.txt"
"$cli" pack --raw -o "$english_pak" "$work/english.txt"
"$cli" po-import -o "$catalogue" "$english_pak" "$strings_pak"
hyperfine -N --style none --warmup 5 --runs 100 --export-json "$json" \
    "$cli po-template -o $work/strings.pot $english_pak" \
    "$cli po-import -o $work/imported.po $english_pak $strings_pak" \
    "$cli pack --po $catalogue --source $english_pak -o $work/packed.pak" \
    "$cli check --po $catalogue" >/dev/null
echo
echo "Translation catalogues of that file ($(grep -c '^msgctxt' "$catalogue") entries, $(stat -c %s "$catalogue") bytes), median of 100 runs (hyperfine -N)"
echo
echo "| command | median |"
echo "|---|---|"
python3 - "$json" <<'PYTHON'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
labels = ["krlc-cli po-template -o strings.pot ENGLISH.PAK", "krlc-cli po-import -o ru.po ENGLISH.PAK STRINGS.PAK",
          "krlc-cli pack --po ru.po --source ENGLISH.PAK -o STRINGS.PAK", "krlc-cli check --po ru.po"]
for label, result in zip(labels, results):
    print(f"| `{label}` | {result['median'] * 1000:.1f} ms |")
PYTHON
rm -f "$json" "$work/packed.pak" "$work/strings.pot" "$work/imported.po" "$work/english.txt"

# check --po --game against msgfmt --check, on a catalogue of the game's size
# whose strings lie in the blocks of every place the game shows them, with a
# game folder of made-up fonts (names in mixed case, as copies of the game have).
"$data_tool" strings places >"$work/places.txt"
"$cli" pack -o "$work/PLACES.PAK" "$work/places.txt"
tr '\377' 'a' <"$work/places.txt" >"$work/places-english.txt"
"$cli" pack --raw -o "$work/PLACES-EN.PAK" "$work/places-english.txt"
"$cli" po-import -o "$work/places.po" "$work/PLACES-EN.PAK" "$work/PLACES.PAK"
mkdir -p "$work/data"
for name in font5x6p.sys FONTCHAR.SYS Font5x6i.sys FONTBIG.SYS; do
    "$data_tool" font >"$work/data/$name"
done
# msgfmt's compiled catalogue goes into a null device of our own (a file where
# mknod is not allowed), never the system's.
rm -f "$work/null"
mknod "$work/null" c 1 3 2>"$work/mknod.log" || : >"$work/null"
hyperfine -N --style none --warmup 5 --runs 100 -i --export-json "$json" \
    "$cli check --po $work/places.po --game $work/data" \
    "msgfmt --check -o $work/null $work/places.po" >/dev/null
echo
echo "check --po --game and msgfmt --check on a catalogue of $(grep -c '^msgctxt' "$work/places.po") entries in $(grep -c '^block:' "$work/places.txt") blocks, median of 100 runs (hyperfine -N)"
echo
python3 - "$json" <<'PYTHON'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
ours, msgfmt = results[0]["median"], results[1]["median"]
print("| command | median |")
print("|---|---|")
print(f"| `krlc-cli check --po ru.po --game DATA` | {ours * 1000:.1f} ms |")
print(f"| `msgfmt --check -o NULL ru.po` | {msgfmt * 1000:.1f} ms |")
print(f"msgfmt --check takes {msgfmt / ours:.2f} times as long")
PYTHON
rm -rf "$json" "$work/null" "$work/mknod.log" "$work/data" "$work/places.txt" "$work/places-english.txt" "$work/PLACES.PAK" "$work/PLACES-EN.PAK" "$work/places.po"

# A preview of 300 kB of Russian text, into a PNG file.
font=$work/FONT.SYS
preview_text=$work/russian-text-300000.txt
"$data_tool" font >"$font"
"$data_tool" text 300000 >"$preview_text"
hyperfine -N --style none --warmup 2 --runs 20 --export-json "$json" \
    "$cli preview --font $font -o $work/preview.png $preview_text" >/dev/null
echo
echo "A preview of 300,000 bytes of Russian text in a 6-pixel font at scale 3, median of 20 runs (hyperfine -N)"
echo
python3 - "$json" "$work/preview.png" <<'PYTHON'
import json, os, sys
result = json.load(open(sys.argv[1]))["results"][0]
print(f"| `krlc-cli preview --font FONT -o OUT.png TEXT` | {result['median'] * 1000:.0f} ms | PNG of {os.path.getsize(sys.argv[2]) / 1e6:.1f} MB |")
PYTHON
rm -f "$json" "$work/preview.png"
