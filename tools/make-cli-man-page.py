#!/usr/bin/env python3
"""Writes packaging/man/krlc-cli.1.in, krlc-cli's manual page, from the
program's own help: `krlc-cli --help` and `krlc-cli COMMAND --help` for each
command that help lists, so every command, option, example and exit status
the program knows is in the page. packaging/man/krlc-cli.sections.man (written
by hand) is added at the end. The Russian page, packaging/man/krlc-cli.ru.1.in,
is made the same way from the same help run in Russian, with
krlc-cli.sections.ru.man at its end; the English one from the help forced
English (LC_ALL=C). The pages are kept in the repository: a build for another
machine cannot run the program. CMake fills in @PROJECT_VERSION@ and
@KRLC_RELEASE_DATE@.

Usage: tools/make-cli-man-page.py [PATH/TO/krlc-cli] [--check]
  (default build/bin/krlc-cli; --check writes nothing and fails if a page
  in the repository is not what the program's help makes)
"""
import pathlib
import re
import subprocess
import sys

TOP = pathlib.Path(__file__).resolve().parent.parent
MAN = TOP / "packaging" / "man"

# Each page: where it goes, the hand-written end, the environment the help is
# asked in, and the words that the help and the page say in that language.
LANGUAGES = {
    "en": {
        "page": MAN / "krlc-cli.1.in",
        "sections": MAN / "krlc-cli.sections.man",
        "environment": {"LC_ALL": "C"},
        "name": ("krlc-cli - recode text between Windows-1251 Cyrillic and the Latin "
                 "coding of a game font"),
        "usage": "Usage: ", "options": "Options", "arguments": "Arguments", "examples": "Examples",
        "commands": "Commands", "exit": "Exit status:", "options word": "options",
        "required": "(required)",
        "titles": ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "COMMANDS", "EXIT STATUS", "EXAMPLES"],
        "header": "User Commands",
        "see commands": "Each command's own examples are under \\fBCOMMANDS\\fR.",
    },
    "ru": {
        "page": MAN / "krlc-cli.ru.1.in",
        "sections": MAN / "krlc-cli.sections.ru.man",
        "environment": {"LC_ALL": "C.UTF-8", "LANGUAGE": "ru"},
        "name": ("krlc-cli - перекодирование текста между кириллицей Windows-1251 и "
                 "латинской кодировкой шрифта игры"),
        "usage": "Использование: ", "options": "Параметры", "arguments": "Аргументы",
        "examples": "Примеры", "commands": "Команды", "exit": "Код выхода:", "options word": "параметры",
        "required": "(обязательно",
        "titles": ["ИМЯ", "ОБЗОР", "ОПИСАНИЕ", "ПАРАМЕТРЫ", "КОМАНДЫ", "КОД ВЫХОДА", "ПРИМЕРЫ"],
        "header": "Пользовательские команды",
        "see commands": "Примеры каждой команды \\(em в разделе \\fBКОМАНДЫ\\fR.",
    },
}
WORDS = LANGUAGES["en"]


def help_text(program, *args):
    result = subprocess.run([program, *args, "--help"], capture_output=True, check=True,
                            env={**WORDS["environment"], "PATH": "/usr/bin:/bin"})
    return result.stdout.decode("utf-8")


def esc(text):
    """Text as roff shows it literally."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return text


def line(text):
    """One line of running text; a leading dot or quote would be a request."""
    text = esc(text)
    return "\\&" + text if text[:1] in (".", "'") else text


def word(token):
    """A word of a usage or option: bold for what is typed as it is, italic
    for what the user replaces (FILE, OUT, options)."""
    core = token.strip("[]|.,")
    if not core:
        return esc(token)
    if core == WORDS["options word"]:
        styled = f"\\fI{esc(core)}\\fR"
    elif core.startswith("-") or core == "krlc-cli" or re.fullmatch(r"[a-z][a-z-]*", core):
        styled = f"\\fB{esc(core)}\\fR"
    else:
        styled = f"\\fI{esc(core)}\\fR"
    start = token.index(core)
    return esc(token[:start]) + styled + esc(token[start + len(core):])


def words(text):
    return " ".join(word(t) for t in text.split())


def blocks(text):
    """The help's paragraphs: runs of lines between empty lines."""
    result, current = [], []
    for raw in text.rstrip("\n").split("\n"):
        if raw.strip():
            current.append(raw.rstrip())
        elif current:
            result.append(current)
            current = []
    if current:
        result.append(current)
    return result


def entries(lines):
    """An indented table: '  TERM   description' with the description
    going on in deeper-indented lines."""
    table = []
    for raw in lines:
        match = re.match(r"^  (\S.*?)(?:\s{2,}(\S.*))?$", raw)
        if match and not raw.startswith("   "):
            table.append([match.group(1), match.group(2) or ""])
        elif table and raw.startswith("   "):
            table[-1][1] = (table[-1][1] + " " + raw.strip()).strip()
        else:
            raise SystemExit(f"make-cli-man-page: cannot read this table line: {raw!r}")
    return table


def table_roff(table, style):
    out = []
    for term, description in table:
        out.append(".TP")
        out.append(style(term))
        if description:
            out.append(line(description))
    return out


def option_term(term):
    # "-o, --output OUT" -> bold names, italic value
    return ", ".join(words(part) for part in term.split(", "))


def text_roff(lines):
    """A paragraph of running text; indented lines inside it are a table."""
    out, plain, indented = [".PP"], [], []

    def flush_plain():
        if plain:
            if out[-1] != ".PP" and not out[-1].startswith(".PP"):
                out.append(".PP")
            out.extend(line(l) for l in plain)
            plain.clear()

    def flush_table():
        if indented:
            out.extend(table_roff(entries(indented), lambda t: f"\\fB{esc(t)}\\fR"))
            indented.clear()

    for raw in lines:
        if raw.startswith("  "):
            flush_plain()
            indented.append(raw)
        else:
            flush_table()
            plain.append(raw.strip())
    flush_plain()
    flush_table()
    return out


def exit_status_roff(text):
    """'Exit status: 0 success, 1 findings, 2 usage error.' as a table."""
    body = text[len(WORDS["exit"]):].strip()
    parts = re.split(r",\s+(?=\d\s)", body)
    if not all(re.match(r"^\d\s", p) for p in parts):
        return [".PP", line(text)]
    out = []
    for part in parts:
        status, meaning = part.split(None, 1)
        out += [".TP", f"\\fB{status}\\fR", line(meaning.rstrip("."))]
    return out


def example_roff(lines):
    out = [".PP", ".in +4n", ".EX"]
    out += [line(raw[2:] if raw.startswith("  ") else raw) for raw in lines]
    out += [".EE", ".in"]
    return out


def parse(text):
    """The parts of one help text."""
    help = {"usage": "", "description": [], "sections": {}, "paragraphs": [], "exit": ""}
    for block in blocks(text):
        head = block[0]
        if head.startswith(WORDS["usage"]):
            help["usage"] = head[len(WORDS["usage"]):]
            help["description"] = block[1:]
            continue
        headings = {WORDS[key]: key.capitalize() for key in ("options", "arguments", "examples", "commands")}
        match = re.fullmatch(r"(\w+)\b.*:", head)
        if match and match.group(1) in headings:
            help["sections"][headings[match.group(1)]] = block[1:]
            continue
        # An exit status may close a paragraph; it runs to the block's end.
        for i, raw in enumerate(block):
            if raw.startswith(WORDS["exit"]):
                if i:
                    help["paragraphs"].append(block[:i])
                help["exit"] = " ".join(l.strip() for l in block[i:])
                break
        else:
            help["paragraphs"].append(block)
    return help


def synopsis(name, help):
    """'krlc-cli to-latin [-o OUT] [-e ENCODING] [-f] [FILE...]' from the
    options table: every option but --help, a required one without brackets."""
    parts = [f"\\fBkrlc\\-cli\\fR \\fB{esc(name)}\\fR"]
    for term, description in entries(help["sections"].get("Options", [])):
        names = term.split(", ")
        if names[0] in ("-h", "--help"):
            continue
        value = names[-1].split()[1:]  # "-o, --output OUT": the value is on the last name
        shown = words(" ".join([names[0].split()[0], *value]))
        parts.append(shown if WORDS["required"] in description else f"[{shown}]")
    rest = help["usage"].split()[1 + len(name.split()):]
    parts += [words(t) for t in rest if t != f"[{WORDS['options word']}]"]
    return " ".join(parts)


def page(program):
    titles = WORDS["titles"]
    main = parse(help_text(program))
    commands = [term for term, _ in entries(main["sections"]["Commands"])]
    helps = {name: parse(help_text(program, *name.split())) for name in commands}

    out = [
        '.\\" Made by tools/make-cli-man-page.py from krlc-cli\'s help; change the',
        f'.\\" help or packaging/man/{WORDS["sections"].name}, then run that script.',
        f'.TH KRLC\\-CLI 1 "@KRLC_RELEASE_DATE@" "krlc @PROJECT_VERSION@" "{WORDS["header"]}"',
        f".SH {titles[0]}",
        line(WORDS["name"]),
        f".SH {titles[1]}",
    ]
    for i, name in enumerate(commands):
        if i:
            out.append(".br")
        out.append(synopsis(name, helps[name]))
    out += [".br", "\\fBkrlc\\-cli\\fR \\fICOMMAND\\fR \\fB\\-\\-help\\fR",
            ".br", "\\fBkrlc\\-cli\\fR \\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR"]

    out.append(f".SH {titles[2]}")
    out += text_roff(main["description"])
    for paragraph in main["paragraphs"]:
        out += text_roff(paragraph)

    out.append(f".SH {titles[3]}")
    out += table_roff(entries(main["sections"]["Options"]), option_term)

    out.append(f".SH {titles[4]}")
    for name in commands:
        help = helps[name]
        out.append(f'.SS "{esc(help["usage"].removeprefix("krlc-cli "))}"')
        out += text_roff(help["description"])
        for title, style in (("Options", option_term), ("Arguments", lambda t: words(t))):
            if title in help["sections"]:
                out += [".PP", f"\\fI{WORDS[title.lower()]}:\\fR"]
                out += table_roff(entries(help["sections"][title]), style)
        for paragraph in help["paragraphs"]:
            out += text_roff(paragraph)
        if "Examples" in help["sections"]:
            out += [".PP", f"\\fI{WORDS['examples']}:\\fR"]
            out += example_roff(help["sections"]["Examples"])
        if help["exit"]:
            out += [".PP", f"\\fI{WORDS['exit']}\\fR"]
            out += exit_status_roff(help["exit"])

    out.append(f".SH {titles[5]}")
    out += exit_status_roff(main["exit"])
    out.append(f".SH {titles[6]}")
    out += example_roff(main["sections"]["Examples"])
    out.append(".PP")
    out.append(WORDS["see commands"])

    text = "\n".join(out) + "\n" + WORDS["sections"].read_text(encoding="utf-8")
    return text


def main():
    args = [a for a in sys.argv[1:] if a != "--check"]
    program = args[0] if args else str(TOP / "build" / "bin" / "krlc-cli")
    global WORDS
    for WORDS in LANGUAGES.values():
        path = WORDS["page"]
        text = page(program)
        if "--check" in sys.argv:
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                sys.exit(f"{path.relative_to(TOP)} is not what {program}'s help makes: "
                         "run tools/make-cli-man-page.py and commit the page")
            continue
        path.write_text(text, encoding="utf-8")
        print(f"wrote {path.relative_to(TOP)}")


if __name__ == "__main__":
    main()
