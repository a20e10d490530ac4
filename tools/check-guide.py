#!/usr/bin/env python3
"""Runs the commands of the translators' guide as written, in Wine's cmd,
against made-up game files (no game file goes into them).

Usage: tools/check-guide.py --exe build-windows/bin/krlc-cli.exe
                            --bench-data build/bin/krlc-bench-data [GUIDE]

Every ```bat block of GUIDE (docs/guide-ru.md) is run line by line, each
line as `cmd /c "cd /d FOLDER && LINE"`, FOLDER being where the guide's last
`cd /d` went; `rem` lines are skipped. A line that ends with any other exit
status than 0 fails the check, unless an HTML comment right before its block
says which is expected:
    <!-- guide: exit 1 -->      each line may end with 0 or 1
Steps a person does (Poedit, a paint program) are text in the guide; where
the next commands need their result, a comment before the block does it:
    <!-- guide: poedit strings.pot ru.po -->   a catalogue made from the
        template, a few entries translated, as Poedit saves it
    <!-- guide: paint FILE.png -->             no change: an editor that
        saves the same pixels
    <!-- guide: notepad FILE -->               a short Russian text in UTF-8
The game lies in C:\\UW (the prefix's drive_c/UW, a link to a temporary
folder for the run); the guide's working folder C:\\UW-RU is made by the
guide itself and removed after the run. krlc-cli.exe is found through PATH
(WINEPATH), as after a setup with the PATH box ticked. WINEPREFIX must be
set: the prefix's own drive C is used.
"""
import argparse
import os
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile

from run_length import run_length

TOP = pathlib.Path(__file__).resolve().parent.parent

# An English string file's dump, in blocks where the game shows each: general
# messages, books, names, character creation, a cutscene, a conversation.
ENGLISH_DUMP = """strings.pak: 6 string blocks.

block: 0001; 4 strings.
0: You see 
1:  and 
2: \\mThe scroll reads:\\nBeware!
3: Hello, @GS8.
block: 0002; 3 strings.
0: Choose your class:
1: Fighter
2: Mage
block: 0003; 2 strings.
0: The book is blank.
1: Welcome to the Stygian Abyss.
block: 0007; 2 strings.
0: Shak
1: Goldthirst
block: 0C01; 2 strings.
0: Long ago, the Abyss was a place of hope.
1: Now it is a prison.
block: 0E01; 3 strings.
0: Hello, stranger. What brings thee here?
1: I seek the Key of Truth.
2: Farewell.
"""

# A command that waits for an answer (copy over a file without /y) hangs.
TIMEOUT = 120

NOTEPAD_TEXT = "Привет, путник.\nЁлка «в лесу» — 3 шага.\n"

# What a translator types in Poedit for a few entries; the rest stays empty.
TRANSLATIONS = {
    "You see ": "Вы видите ",
    "Fighter": "Воин",
    "Farewell.": "Прощай.",
    "Hello, @GS8.": "Привет, @GS8.",
    "Yes": "Да",
    "No": "Нет",
}


def made_up_program(strings):
    """A small DOS program: an MZ header, a few bytes of code, the strings
    each ending in a 0 byte, padded to whole 512-byte pages."""
    body = bytearray(b"MZ" + bytes(30))
    body[8:10] = struct.pack("<H", 2)  # two paragraphs of header
    body += b"\xB8\x00\x4C\xCD\x21"  # mov ax,4C00h / int 21h
    for text in strings:
        body += text.encode("ascii") + b"\0"
    body += b"\xEB\xFE"
    body += bytes(-len(body) % 512)
    body[4:6] = struct.pack("<H", len(body) // 512)
    return bytes(body)


def picture_file():
    """OPBTN.GR: one 4-bit run-length button of 40 x 13, and the palettes."""
    width, height = 40, 13
    pixels = [1 if x in (0, width - 1) or y in (0, height - 1) else 2 for y in range(height) for x in range(width)]
    count, data = run_length(pixels)
    record = bytes([8, width, height, 0]) + struct.pack("<H", count) + data
    palettes = bytearray(8 * 256 * 3)
    for palette in range(8):
        for index, colour in {1: (10, 8, 4), 2: (44, 36, 22)}.items():
            at = palette * 768 + 3 * index
            palettes[at:at + 3] = bytes(colour)
    return b"\x01" + struct.pack("<HI", 1, 7) + record, bytes(palettes), bytes(range(16))


class Checker:
    def __init__(self, exe, bench_data, guide):
        self.exe = pathlib.Path(exe).resolve()
        self.bench_data = pathlib.Path(bench_data).resolve()
        self.guide = pathlib.Path(guide)
        prefix = os.environ.get("WINEPREFIX")
        if not prefix:
            sys.exit("check-guide: WINEPREFIX is not set")
        self.drive_c = pathlib.Path(prefix) / "drive_c"
        self.env = dict(os.environ, WINEPATH="Z:" + str(self.exe.parent).replace("/", "\\"))
        self.folder = "C:\\"
        self.failures = 0
        self.commands = 0

    def wine(self, *args, **kwargs):
        return subprocess.run(["wine", *args], env=self.env, capture_output=True, stdin=subprocess.DEVNULL, timeout=TIMEOUT, **kwargs)

    def make_game(self, game):
        data = game / "DATA"
        data.mkdir(parents=True)
        (game / "english.txt").write_text(ENGLISH_DUMP, encoding="utf-8")
        result = self.wine("krlc-cli", "pack", "--raw", "-o", "Z:" + str(data / "STRINGS.PAK").replace("/", "\\"),
                           "Z:" + str(game / "english.txt").replace("/", "\\"))
        if result.returncode != 0:
            sys.exit("check-guide: could not make the made-up STRINGS.PAK: " + result.stderr.decode(errors="replace"))
        (game / "english.txt").unlink()
        font = subprocess.run([str(self.bench_data), "font"], check=True, capture_output=True).stdout
        for name in ("FONT5X6P.SYS", "FONT5X6I.SYS", "FONTBIG.SYS", "FONTCHAR.SYS", "FONT4X5P.SYS"):
            (data / name).write_bytes(font)
        pictures, palettes, aux = picture_file()
        (data / "OPBTN.GR").write_bytes(pictures)
        (data / "PALS.DAT").write_bytes(palettes)
        (data / "ALLPALS.DAT").write_bytes(aux)
        (game / "UW.EXE").write_bytes(made_up_program(
            ["[MORE]", "Yes", "No", "Level %d of %s", "Str:", "Dex:", "Int:", "first", "second"]))

    def unix_path(self, name):
        """A C:\\ path of the run as the Linux path it stands for."""
        if not re.match(r"(?i)^c:\\", name):
            name = self.folder.rstrip("\\") + "\\" + name
        return self.drive_c.joinpath(*[part for part in name[3:].split("\\") if part])

    def by_hand(self, step):
        words = step.split()
        if words[0] == "poedit" and len(words) == 3:
            # Poedit's "new translation from a template": the header filled in
            # for Russian, a few entries translated.
            template = self.unix_path(words[1]).read_text(encoding="utf-8")
            template = template.replace("charset=CHARSET", "charset=UTF-8")
            template = template.replace('"Language: \\n"', '"Language: ru\\n"')
            template = re.sub(r"(?m)^#, fuzzy\n(?=msgid \"\"\n)", "", template, count=1)
            entries = template.split("\n\n")
            for i, entry in enumerate(entries):
                match = re.search(r'(?m)^msgid "(.*)"\nmsgstr ""$', entry)
                if match and match.group(1) in TRANSLATIONS:
                    entries[i] = entry[:match.end() - 2] + '"' + TRANSLATIONS[match.group(1)] + '"'
            self.unix_path(words[2]).write_text("\n\n".join(entries), encoding="utf-8")
        elif words[0] == "notepad" and len(words) == 2:
            # A text saved in UTF-8, with what the game cannot show.
            self.unix_path(words[1]).write_text(NOTEPAD_TEXT, encoding="utf-8")
        elif words[0] == "paint" and len(words) == 2:
            if not self.unix_path(words[1]).is_file():
                self.fail(f"by hand: {words[1]} is not there to paint")
        else:
            sys.exit(f"check-guide: unknown step by hand: {step}")

    def fail(self, text):
        print("check-guide: FAILED: " + text)
        self.failures += 1

    def run_line(self, line, expected):
        self.commands += 1
        try:
            result = self.wine("cmd", "/c", f"cd /d {self.folder} && {line}")
        except subprocess.TimeoutExpired:
            self.fail(f"[{self.folder}] {line}: still running after {TIMEOUT} s (waiting for an answer?)")
            return
        status = result.returncode
        shown = f"[{self.folder}] {line}"
        if status not in expected:
            self.fail(f"{shown}: exit status {status}, expected {' or '.join(map(str, sorted(expected)))}")
            for stream in (result.stdout, result.stderr):
                text = stream.decode("utf-8", errors="replace").strip()
                if text:
                    print("    " + text.replace("\n", "\n    "))
        else:
            print(f"check-guide: {shown}: {status}")
        move = re.match(r"(?i)^cd\s+/d\s+(\S+)$", line)
        if move and status == 0:
            target = move.group(1)
            self.folder = target if re.match(r"(?i)^[a-z]:\\", target) else self.folder.rstrip("\\") + "\\" + target

    def steps(self):
        """The guide's steps in order: ("hand", STEP) for a step a person
        does, ("block", EXPECTED, LINES) for a ```bat block, EXPECTED the
        exit statuses its lines may end with."""
        lines = self.guide.read_text(encoding="utf-8").split("\n")
        expected = {0}
        i = 0
        while i < len(lines):
            line = lines[i].strip()
            comment = re.match(r"^<!--\s*guide:\s*(.*?)\s*-->$", line)
            if comment:
                exit_status = re.match(r"^exit (\d+)$", comment.group(1))
                if exit_status:
                    expected = expected | {int(exit_status.group(1))}
                else:
                    yield "hand", comment.group(1)
            elif line == "```bat":
                body = []
                i += 1
                while i < len(lines) and lines[i].strip() != "```":
                    body.append(lines[i].strip())
                    i += 1
                yield "block", expected, body
                expected = {0}
            elif line:
                # An expected status belongs to the block right after it.
                expected = {0}
            i += 1

    def run(self):
        with tempfile.TemporaryDirectory() as work:
            game = pathlib.Path(work) / "UW"
            links = [self.drive_c / "UW", self.drive_c / "UW-RU"]
            for link in links:
                if link.is_symlink() or link.is_file():
                    link.unlink()
                elif link.exists():
                    shutil.rmtree(link)
            try:
                self.make_game(game)
                links[0].symlink_to(game)
                for step in self.steps():
                    if step[0] == "hand":
                        self.by_hand(step[1])
                        continue
                    for line in step[2]:
                        if line and not re.match(r"(?i)^rem(\s|$)", line):
                            self.run_line(line, step[1])
            finally:
                for link in links:
                    if link.is_symlink():
                        link.unlink()
                    elif link.exists():
                        shutil.rmtree(link)
        if self.commands == 0:
            self.fail(f"no ```bat block in {self.guide}")
        if self.failures:
            print(f"check-guide: {self.failures} of {self.commands} commands of {self.guide} failed")
            return 1
        print(f"check-guide: the {self.commands} commands of {self.guide} ran as the guide says")
        return 0


def main():
    parser = argparse.ArgumentParser(description="Runs the guide's commands in Wine's cmd.")
    parser.add_argument("--exe", required=True, help="krlc-cli.exe")
    parser.add_argument("--bench-data", required=True, help="krlc-bench-data, which makes the made-up font")
    parser.add_argument("guide", nargs="?", default=str(TOP / "docs" / "guide-ru.md"))
    arguments = parser.parse_args()
    return Checker(arguments.exe, arguments.bench_data, arguments.guide).run()


if __name__ == "__main__":
    sys.exit(main())
