#!/usr/bin/env python3
"""The README as a new user meets it: what COMTAB is for comes first, then
the two set-up commands (the first commands in the file), then the DOS
program, the command line and the host build, and testing last, short, with
the details in docs/testing.md.

  check_readme.py README.md
"""
import os
import re
import sys


def problems(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    found = []
    paragraphs = [p for p in re.split(r"\n\s*\n", text) if p.strip()]
    if not paragraphs or paragraphs[0].strip() != "# comtab":
        found.append("does not open with its title")
    first = paragraphs[1] if len(paragraphs) > 1 else ""
    for needed in ("BIOS", "COM", "slot", "0", "DOS", "AUTOEXEC.BAT"):
        if needed not in first:
            found.append(f"the first paragraph says nothing of {needed!r}: why a slot is empty, who reads it")
    blocks = re.findall(r"```\n(.*?)```", text, re.S)
    if not blocks or blocks[0] != "make run\nmake test\n":
        found.append("the first commands are not make run and make test")
    order = ["## The DOS program", "## The command line", "## The host build", "## How it is tested"]
    places = [text.find("\n" + heading + "\n") for heading in order]
    if -1 in places:
        found.append("a section is missing: " + ", ".join(h for h, p in zip(order, places) if p == -1))
    elif places != sorted(places):
        found.append("the sections are not in the order " + ", ".join(order))
    elif text.find("\n## ", places[-1] + 1) != -1:
        found.append("a section follows the testing one")
    testing = text[places[-1]:] if places[-1] != -1 else ""
    if "docs/testing.md" not in testing:
        found.append("the testing section does not point to docs/testing.md")
    elif not os.path.isfile(os.path.join(os.path.dirname(path), "docs", "testing.md")):
        found.append("docs/testing.md is missing")
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    found = problems(sys.argv[1])
    for problem in found:
        print(f"README: {problem}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
