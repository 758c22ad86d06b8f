#!/usr/bin/env python3
"""Every text that describes the command line names every switch of the
program's own table and no other: the README's command-line section, the
manual page's SYNOPSIS and OPTIONS, COMTAB.TXT's COMMAND LINE, and what
`comtab /?` and `comtab --help` print.

  check_switches.py --switches TOOL --program COMTAB --readme README.md
                    --man comtab.1 --text COMTAB.TXT.utf8

A switch is a / or - and then one letter, ? or HELP, in either case, with
no letter, digit, / or - before it and no letter or digit after it
(/F/Q counts its /F; the /dev of /dev/full is no switch). The COMn= forms
count as the one form COMn=. A line that shows a refused argument (it
says "unknown switch") may name one that is not in the table.
"""
import argparse
import re
import subprocess
import sys

from man_shown import man_shown

SWITCH = re.compile(r"(?<![A-Za-z0-9/\\-])[/-](help|[A-Za-z?])(?![A-Za-z0-9])", re.I)
SLOT_FORM = re.compile(r"COM(?:n|\[1-4\])=")


def switches_in(text):
    found = set()
    for line in text.splitlines():
        if "unknown switch" in line:
            continue
        for match in SWITCH.finditer(line):
            found.add("/" + match.group(1).upper())
        if SLOT_FORM.search(line):
            found.add("COMn=")
    return found


def table(tool):
    forms = subprocess.run([tool], capture_output=True, text=True, check=True).stdout.split()
    return {("COMn=" if form.startswith("COMn=") else form) for form in forms}


def markdown_section(text, heading):
    start = text.find("\n" + heading + "\n")
    if start == -1:
        return None
    end = text.find("\n## ", start + 1)
    return text[start:end if end != -1 else len(text)]


def text_section(text, heading):
    """A section of COMTAB.TXT: from its heading, in capitals at the start of
    a line, to the next such heading."""
    match = re.search(r"^" + re.escape(heading) + r"$", text, re.M)
    if not match:
        return None
    rest = text[match.end():]
    following = re.search(r"^[A-Z][A-Z .]+$", rest, re.M)
    return rest[:following.start() if following else len(rest)]


def man_sections(page):
    """The page as man shows it, plain text, cut at its section headings."""
    shown = man_shown(page)
    if shown is None:
        return None
    sections = {}
    name = None
    for line in shown.splitlines():
        if re.match(r"^[A-Z][A-Z ]+$", line):
            name = line.strip()
            sections[name] = ""
        elif name:
            sections[name] += line + "\n"
    # groff may draw a hyphen or a minus as a Unicode one.
    return {k: v.replace("\u2010", "-").replace("\u2212", "-") for k, v in sections.items()}


def compare(where, text, expected, found_problems):
    if text is None:
        found_problems.append(f"{where}: not found")
        return
    named = switches_in(text)
    for missing in sorted(expected - named):
        found_problems.append(f"{where} does not name {missing}")
    for extra in sorted(named - expected):
        found_problems.append(f"{where} names {extra}, which the command line does not take")


def main():
    parser = argparse.ArgumentParser()
    for option in ("switches", "program", "readme", "man", "text"):
        parser.add_argument("--" + option, required=True)
    args = parser.parse_args()
    expected = table(args.switches)
    problems = []
    with open(args.readme, encoding="utf-8") as f:
        compare("README, The command line", markdown_section(f.read(), "## The command line"), expected, problems)
    with open(args.text, encoding="utf-8") as f:
        compare("COMTAB.TXT, COMMAND LINE", text_section(f.read(), "COMMAND LINE"), expected, problems)
    sections = man_sections(args.man)
    if sections is None:
        print("groff is missing: make test installs it (.ci/install-deps)")
        return 77
    for name in ("SYNOPSIS", "OPTIONS"):
        compare(f"comtab(1), {name}", sections.get(name), expected, problems)
    for argument in ("/?", "--help"):
        shown = subprocess.run([args.program, argument], capture_output=True, text=True, check=True).stdout
        compare(f"comtab {argument}", shown, expected, problems)
    for problem in problems:
        print(problem)
    print(f"{len(expected)} switches and forms: {' '.join(sorted(expected))}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
