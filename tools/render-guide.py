#!/usr/bin/env python3
"""Renders the translators' guide (Markdown) as one HTML page: UTF-8, the
pictures it shows embedded, so that the page opens from anywhere (the Start
menu, the zip) without files beside it.

Usage: tools/render-guide.py docs/guide-ru.md OUT.html   (needs python3-markdown)
"""
import base64
import html
import pathlib
import re
import sys

import markdown
from markdown.extensions.toc import slugify_unicode

STYLE = """
body { font-family: "Segoe UI", "DejaVu Sans", sans-serif; max-width: 50em; margin: 2em auto;
       padding: 0 1em; line-height: 1.45; color: #1a1a1a; }
code, pre { font-family: Consolas, "DejaVu Sans Mono", monospace; }
pre { background: #f3f3f3; padding: 0.6em 0.8em; overflow-x: auto; }
code { background: #f3f3f3; padding: 0 0.2em; }
pre code { padding: 0; }
table { border-collapse: collapse; margin: 0.8em 0; }
th, td { border: 1px solid #ccc; padding: 0.3em 0.6em; vertical-align: top; text-align: left; }
img { max-width: 100%; }
"""


def embed_pictures(page, folder):
    def embedded(match):
        picture = folder / html.unescape(match.group(2))
        data = base64.b64encode(picture.read_bytes()).decode("ascii")
        return f'{match.group(1)}"data:image/png;base64,{data}"'
    return re.sub(r'(<img[^>]*?\bsrc=)"([^":]+\.png)"', embedded, page)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip())
    source = pathlib.Path(sys.argv[1])
    text = source.read_text(encoding="utf-8")
    title = re.search(r"(?m)^# (.+)$", text).group(1)
    # Anchors as the repository's web view makes them, Cyrillic kept, so
    # that the guide's own links work in both.
    body = markdown.markdown(text, extensions=["tables", "fenced_code", "toc"],
                             extension_configs={"toc": {"slugify": slugify_unicode}})
    page = (f'<!DOCTYPE html>\n<html lang="ru">\n<head>\n<meta charset="utf-8">\n'
            f'<title>{html.escape(title)}</title>\n<style>{STYLE}</style>\n</head>\n<body>\n'
            f'{embed_pictures(body, source.parent)}\n</body>\n</html>\n')
    pathlib.Path(sys.argv[2]).write_text(page, encoding="utf-8", newline="\n")


if __name__ == "__main__":
    main()
