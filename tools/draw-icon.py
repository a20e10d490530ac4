#!/usr/bin/env python3
"""Draws packaging/icons/krlc.svg, the scalable icon, after the 32 x 32
src/qt/icons/krlc.png: on the same 32-unit grid, the grey edge, the magenta
frame, the yellow field, a black Я at the top left, the stroke that leads to
a dark red R at the bottom right. Shapes are paths, not text, so the icon
looks the same wherever no font is installed.

Usage: tools/draw-icon.py [--png SIZE]   (--png needs rsvg-convert, from
librsvg2-bin, and writes build-icon/krlc-SIZE.png to look at)
"""
import pathlib
import subprocess
import sys

TOP = pathlib.Path(__file__).resolve().parent.parent
OUT = TOP / "packaging" / "icons" / "krlc.svg"

# The colours of the 32 x 32 picture's palette.
EDGE, FRAME, FIELD = "#c0c0c0", "#ff00ff", "#fefe00"
INK, STROKE, RED = "#010100", "#2b2b00", "#800100"


def bowl(left, top, right, bottom, side):
    """The outline of a letter's bowl: straight at the stem side, round at the
    other; side is -1 for a bowl left of its stem (Я), +1 for right (R)."""
    r = (bottom - top) / 2
    if side < 0:
        return (f"M{right} {top} H{left + r} A{r} {r} 0 0 0 {left + r} {bottom} "
                f"H{right} Z")
    return (f"M{left} {top} H{right - r} A{r} {r} 0 0 1 {right - r} {bottom} "
            f"H{left} Z")


def glyph_ya():
    # Stem x 11-14.2, bowl to x 5, counter 3 units high, leg to the bottom left.
    outer = bowl(5, 3, 11.2, 10.4, -1)
    counter = bowl(8, 5.3, 11.2, 8.1, -1)
    stem = "M11 3 H14.2 V15 H11 Z"
    leg = "M8.5 9.9 H11.6 L8.6 15 H5.1 Z"
    return outer, counter, stem + " " + leg


def glyph_r():
    # Mirror of Я: stem x 18-21.2 from y 16 to 28, bowl to x 26.8.
    outer = bowl(20.8, 16, 26.8, 23.4, +1)
    counter = bowl(20.8, 18.3, 23.8, 21.1, +1)
    stem = "M18 16 H21.2 V28 H18 Z"
    leg = "M22.2 22.9 H25.4 L28.2 28 H24.9 Z"
    return outer, counter, stem + " " + leg


def letter(parts, colour):
    outer, counter, rest = parts
    # evenodd cuts the counter out of the bowl; stem and leg are separate paths
    # because they overlap the bowl.
    return (f'  <path fill="{colour}" fill-rule="evenodd" d="{outer} {counter}"/>\n'
            f'  <path fill="{colour}" d="{rest}"/>\n')


def svg():
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<!-- Drawn by tools/draw-icon.py: change that script, not this file. -->\n'
        '<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 32 32">\n'
        f'  <rect width="32" height="32" fill="{EDGE}"/>\n'
        f'  <rect x="1" y="1" width="30" height="30" fill="{FRAME}"/>\n'
        f'  <rect x="3" y="3" width="26" height="26" fill="{FIELD}"/>\n'
        + letter(glyph_ya(), INK)
        + f'  <path d="M9.6 21.6 L14.6 26.6" stroke="{STROKE}" stroke-width="1.3" stroke-linecap="round"/>\n'
        + letter(glyph_r(), RED)
        + '</svg>\n')


def main():
    OUT.write_text(svg(), encoding="utf-8")
    print(f"wrote {OUT.relative_to(TOP)}")
    if len(sys.argv) == 3 and sys.argv[1] == "--png":
        size = int(sys.argv[2])
        folder = TOP / "build-icon"
        folder.mkdir(exist_ok=True)
        png = folder / f"krlc-{size}.png"
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", str(png), str(OUT)], check=True)
        print(f"wrote {png.relative_to(TOP)}")


if __name__ == "__main__":
    main()
