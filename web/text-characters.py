#!/usr/bin/env python3
"""Writes every character the language tables (ASSETS/text/*.json) use, once each, to OUT: the
web build cuts its font down to these and Latin-1, so a new language's letters come with it."""
import json
import pathlib
import sys


def main(assets, out):
    chars = set()
    for table in sorted(pathlib.Path(assets, "text").glob("*.json")):
        data = json.loads(table.read_text(encoding="utf-8"))
        if isinstance(data, dict):
            for words in data.values():
                if isinstance(words, str):
                    chars.update(words)
    pathlib.Path(out).write_text("".join(sorted(chars)), encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: text-characters.py ASSETS OUT")
    main(sys.argv[1], sys.argv[2])
