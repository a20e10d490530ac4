#!/usr/bin/env python3
"""Makes docs/picture-button.png: a made-up button (no game file goes into
it) exported by `krlc-cli picture export`, beside the same button re-lettered
in Cyrillic and taken back with `krlc-cli picture import`, then exported
again. The button is a 4-bit run-length picture in a made-up .GR with
made-up PALS.DAT and ALLPALS.DAT, laid out as the game's files are.

Usage: tools/make-picture-demo.py [path/to/krlc-cli]   (needs ImageMagick)
"""
import pathlib
import struct
import subprocess
import sys
import tempfile

from run_length import run_length

TOP = pathlib.Path(__file__).resolve().parent.parent
CLI = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else TOP / "build" / "bin" / "krlc-cli").resolve()

# 5 x 7 letters, a row a string.
LETTERS = {
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "В": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "Ы": ["10001", "10001", "10001", "11101", "10011", "10011", "11101"],
    "Х": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "О": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "Д": ["00110", "01010", "01010", "01010", "01010", "11111", "10001"],
}
WIDTH, HEIGHT = 40, 13
# Nibbles of the button: 0 transparent, 1 frame, 2 face, 3 lettering, 4 shadow.
FRAME, FACE, INK, SHADOW = 1, 2, 3, 4


def button(word):
    pixels = [[0] * WIDTH for _ in range(HEIGHT)]
    for y in range(HEIGHT):
        for x in range(WIDTH):
            edge = x in (0, WIDTH - 1) or y in (0, HEIGHT - 1)
            corner = x in (0, WIDTH - 1) and y in (0, HEIGHT - 1)
            pixels[y][x] = 0 if corner else FRAME if edge else SHADOW if x == WIDTH - 2 or y == HEIGHT - 2 else FACE
    left = (WIDTH - (6 * len(word) - 1)) // 2
    for i, letter in enumerate(word):
        for y, row in enumerate(LETTERS[letter]):
            for x, bit in enumerate(row):
                if bit == "1":
                    pixels[3 + y][left + 6 * i + x] = INK
    return [p for row in pixels for p in row]


def main():
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        count, data = run_length(button("QUIT"))
        record = bytes([8, WIDTH, HEIGHT, 0]) + struct.pack("<H", count) + data
        (work / "DEMO.GR").write_bytes(b"\x01" + struct.pack("<HI", 1, 7) + record)
        palette = bytearray(8 * 256 * 3)
        for index, colour in {1: (10, 8, 4), 2: (44, 36, 22), 3: (58, 56, 50), 4: (28, 22, 12)}.items():
            palette[3 * index:3 * index + 3] = bytes(colour)
        (work / "PALS.DAT").write_bytes(bytes(palette))
        (work / "ALLPALS.DAT").write_bytes(bytes(range(16)))
        run = lambda *args: subprocess.run([str(a) for a in args], check=True, cwd=work)

        run(CLI, "picture", "export", "DEMO.GR")
        # Re-lettered as an editor would: a new word painted on the exported PNG.
        points = []
        relettered = button("ВЫХОД")
        original = button("QUIT")
        colours = {}
        for nibble in (FACE, INK):
            r, g, b = (v << 2 | v >> 4 for v in {FACE: (44, 36, 22), INK: (58, 56, 50)}[nibble])
            colours[nibble] = f"#{r:02X}{g:02X}{b:02X}"
        for i, (was, now) in enumerate(zip(original, relettered)):
            if was != now:
                points.append(f"-fill '{colours[now]}' -draw 'point {i % WIDTH},{i // WIDTH}'")
        subprocess.run(f"convert DEMO.GR.0.png {' '.join(points)} PNG32:edited.png", shell=True, check=True, cwd=work)
        run(CLI, "picture", "import", "DEMO.GR", "edited.png", "--index", "0", "-o", "DEMO-ru.GR")
        (work / "ru").mkdir()
        run(CLI, "picture", "export", "-o", "ru", "DEMO-ru.GR")
        run("convert", "-background", "#303030", "DEMO.GR.0.png", "-scale", "600%", "-bordercolor", "#303030",
            "-border", "12", "(", "ru/DEMO-ru.GR.0.png", "-scale", "600%", "-border", "12", ")", "+append",
            "-strip", TOP / "docs" / "picture-button.png")
    print("wrote docs/picture-button.png")


if __name__ == "__main__":
    main()
