#!/usr/bin/env python3
"""Writes a demo font in the game's font layout: Cyrillic capitals at the
codes of the Latin coding (both cases get the capitals), digits and
punctuation, 6 pixels high with a space of 4. Drawn here from scratch for
screenshots and trials; no game file goes into it.

Usage: tools/make-demo-font.py OUT.SYS
"""
import struct
import sys

HEIGHT = 6
SPACE = 4
RECORDS = 127

# Rows 1-5 of each glyph ('#' set); row 0 stays blank but for a breve.
CAPITALS = {
    "А": ".##. #..# #### #..# #..#",
    "Б": "#### #... ###. #..# ###.",
    "В": "###. #..# ###. #..# ###.",
    "Г": "#### #... #... #... #...",
    "Д": "..##. .#.#. .#.#. ##### #...#",
    "Е": "#### #... ###. #... ####",
    "Ж": "#.#.# #.#.# .###. #.#.# #.#.#",
    "З": "###. ...# .##. ...# ###.",
    "И": "#..# #..# #.## ##.# #..#",
    "Й": "#..# #..# #.## ##.# #..#",
    "К": "#..# #.#. ##.. #.#. #..#",
    "Л": ".### .#.# .#.# .#.# #..#",
    "М": "#...# ##.## #.#.# #...# #...#",
    "Н": "#..# #..# #### #..# #..#",
    "О": ".##. #..# #..# #..# .##.",
    "П": "#### #..# #..# #..# #..#",
    "Р": "###. #..# ###. #... #...",
    "С": ".### #... #... #... .###",
    "Т": "### .#. .#. .#. .#.",
    "У": "#..# #..# .### ...# ###.",
    "Ф": ".###. #.#.# #.#.# .###. ..#..",
    "Х": "#..# #..# .##. #..# #..#",
    "Ц": "#..#. #..#. #..#. ##### ....#",
    "Ч": "#..# #..# .### ...# ...#",
    "Ш": "#.#.# #.#.# #.#.# #.#.# #####",
    "Щ": "#.#.# #.#.# #.#.# ##### ....#",
    "Ъ": "##.. .#.. .##. .#.# .##.",
    "Ы": "#...# #...# ###.# #.#.# ###.#",
    "Ь": "#... #... ###. #..# ###.",
    "Э": "###. ...# .### ...# ###.",
    "Ю": "#..#. #.#.# ###.# #.#.# #..#.",
    "Я": ".### #..# .### .#.# #..#",
}
OTHERS = {
    "1": ".#. ##. .#. .#. ###",
    "2": "###. ...# .##. #... ####",
    "5": "#### #... ###. ...# ###.",
    "6": ".##. #... ###. #..# .##.",
    "7": "#### ...# ..#. .#.. .#..",
    "8": ".##. #..# .##. #..# .##.",
    "9": ".##. #..# .### ...# .##.",
    "!": "# # # . #",
    "?": "###. ...# .##. .... .#..",
    ".": ". . . . #",
    ",": ". . . # #",
    ":": ". # . # .",
    ";": ". # . # #",
    "-": "... ... ### ... ...",
    '"': "#.# #.# ... ... ...",
    "/": "...# ..#. .#.. #... ....",
    "@": ".##. #.## #.## #... .###",
    "\\": "#... .#.. ..#. ...# ....",
}

# The Latin coding: the game code of each Cyrillic letter (capitals first,
# then the small letters, drawn as capitals).
CAPITAL_CODES = dict(zip("АБВГДЕЖЗИКЛМНОПРСТУФХЦЧШЩЭЮЯ", "ABCDEFG3HIJKL0MNOPQRST4UVWXY"))
SMALL_CODES = dict(zip("абвгдежзийклмнопрстуфхцчшщъыьэюя", "Zabcdefghijklmnopqrstuvwxyz'()*`"))


def rows(art):
    lines = art.split(" ")
    assert len(lines) <= HEIGHT - 1 and max(len(line) for line in lines) <= 7, art
    return [""] + lines + [""] * (HEIGHT - 1 - len(lines))


def glyph(art, breve=False):
    bitmap = []
    pattern = rows(art)
    if breve:
        pattern[0] = ".##."
    width = max(len(line) for line in pattern)
    for line in pattern:
        byte = 0
        for x, pixel in enumerate(line):
            if pixel == "#":
                byte |= 0x80 >> x
        bitmap.append(byte)
    return bytes(bitmap) + bytes([width + 1])


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    records = [bytes(HEIGHT) + bytes([0])] * RECORDS
    for letter, code in CAPITAL_CODES.items():
        records[ord(code)] = glyph(CAPITALS[letter])
    for letter, code in SMALL_CODES.items():
        records[ord(code)] = glyph(CAPITALS[letter.upper()], breve=letter == "й")
    for character, art in OTHERS.items():
        records[ord(character)] = glyph(art)
    header = struct.pack("<6H", 1, HEIGHT, SPACE, HEIGHT, 1, 6)
    with open(sys.argv[1], "wb") as out:
        out.write(header + b"".join(records))


if __name__ == "__main__":
    main()
