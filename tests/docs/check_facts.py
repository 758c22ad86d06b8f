#!/usr/bin/env python3
"""Every page that states a fact which several pages repeat states it as the
program's own lists hold it (comtab_list_facts prints them): the exit
statuses and ERRORLEVELs, each with its one meaning; the lines recommended
for AUTOEXEC.BAT and CONFIG.SYS, why /P is not in them and why /E is; the
words of the listing with what each means; and which switches list the
table after writing. The pages are the README, the manual page as groff
shows it, COMTAB.TXT, and what `comtab /?` and `comtab --help` print.

  check_facts.py --facts TOOL --program COMTAB --readme README.md
                 --man comtab.1 --text COMTAB.TXT.utf8

Each page is read as plain text, its blanks and line ends made one blank
(a markdown table's bars and code marks too). A status is stated when its
number, then its meaning word for word, stand together; a listing word
likewise, followed by its meaning. A page may give no line for AUTOEXEC.BAT
or CONFIG.SYS but the recommended one: any COMTAB line with /Q and /F, /E
or COMn= (a line for a batch file; /Q without them is refused, as a page
may show) and any DEVICE= line of COMTAB.SYS is one. A list of switches
joined by "and" or "or" that "list" follows, or that stands next to "list
nothing", says which switches list the table, and must name exactly those.
"""
import argparse
import re
import subprocess
import sys

from man_shown import man_shown

# What each page states; a page may say more, but must say these.
PAGES = {
    "README": {"statuses": ("command", "dos", "host"), "lines": True, "words": True},
    "comtab(1)": {"statuses": ("command", "dos", "host"), "lines": True, "words": True},
    "COMTAB.TXT": {"statuses": ("command", "dos"), "lines": True, "words": True},
    "comtab /?": {"statuses": ("command",), "lines": True, "words": False},
    "comtab --help": {"statuses": ("command", "host"), "lines": False, "words": False},
}

SWITCH = r"(?:/[A-Z?]+\b|/\?|COMn=(?:address\b|0\b)?)"
ENUMERATION = re.compile(SWITCH + r"(?:, " + SWITCH + r")*,? (?:and|or) " + SWITCH)
ARGUMENTS = r"(?: [/-][A-Za-z?]+| COM[1-4]=[0-9A-Fa-f]+)"
BATCH_LINE = re.compile(r"\bCOMTAB" + ARGUMENTS + r"+")
DEVICE_LINE = re.compile(r"DEVICE=\S*COMTAB\.SYS" + ARGUMENTS + r"*")
QUIET = re.compile(r" [/-]q\b", re.I)
ACTION = re.compile(r" (?:[/-][fe]\b|COM[1-4]=)", re.I)


def read_facts(tool):
    facts = {"status": [], "line": {}, "word": [], "lists": set()}
    output = subprocess.run([tool], capture_output=True, text=True, check=True).stdout
    for row in output.splitlines():
        kind, *fields = row.split("\t")
        if kind == "status":
            facts["status"].append(tuple(fields))
        elif kind == "line":
            facts["line"][fields[0]] = fields[1]
        elif kind == "word":
            facts["word"].append(tuple(fields))
        elif kind == "lists":
            facts["lists"].add("COMn=" if fields[0].startswith("COMn=") else fields[0])
    return facts


def plain(text):
    """The words of a page, one blank between each."""
    for fancy, simple in (("\u2010", "-"), ("\u2212", "-"), ("\u2019", "'"), ("\u2018", "'"),
                          ("\u201c", '"'), ("\u201d", '"'), ("`", ""), ("**", "")):
        text = text.replace(fancy, simple)
    text = re.sub(r"\s*\|\s*", " ", text)
    return re.sub(r"\s+", " ", text)


def phrase(words):
    return r"\s+".join(re.escape(w) for w in words.split())


def check_statuses(text, programs, facts, problems, where):
    for program, status, meaning in facts["status"]:
        if program not in programs:
            continue
        if not re.search(r"(?<![\w.])" + phrase(status) + r"[\s:,]*" + phrase(meaning), text):
            problems.append(f"{where} does not give exit status {status} ({program}) as: {meaning}")


def start_up_lines(page):
    """The page's lines for AUTOEXEC.BAT and for CONFIG.SYS, read line by
    line: a line is never cut across two of the page's lines. A COMTAB line
    counts when it has /Q and something to do, or when its page line names
    AUTOEXEC.BAT; one followed by "..." stands for a form, not a line to type."""
    batch, device = [], []
    for line in page.splitlines():
        line = plain(line)
        for found in BATCH_LINE.finditer(line):
            quiet_action = QUIET.search(found.group()) and ACTION.search(found.group())
            # A line put in AUTOEXEC.BAT by name is a start-up line, /Q or not.
            if (quiet_action or "AUTOEXEC.BAT" in line) and not line.startswith(" ...", found.end()):
                batch.append(found.group())
        device += DEVICE_LINE.findall(line)
    return batch, device


def check_lines(page, text, required, facts, problems, where):
    autoexec, config = facts["line"]["autoexec"], facts["line"]["config"]
    batch, device = start_up_lines(page)
    for found in batch:
        if found != autoexec:
            problems.append(f"{where} gives the AUTOEXEC.BAT line {found!r}, not {autoexec!r}")
    for found in device:
        if found != config:
            problems.append(f"{where} gives the CONFIG.SYS line {found!r}, not {config!r}")
    if not required:
        return
    for name, line in (("AUTOEXEC.BAT line", autoexec), ("CONFIG.SYS line", config),
                       ("reason /P is left out", facts["line"]["probe"]),
                       ("reason /E is in", facts["line"]["equipment"])):
        if not re.search(phrase(line), text):
            problems.append(f"{where} does not give the {name}: {line}")


def check_words(text, facts, problems, where):
    for word, meaning in facts["word"]:
        if not re.search(r"(?<![\w])" + phrase(word) + r"[\s:,\"'=]*" + phrase(meaning), text):
            problems.append(f"{where} does not say of the listing's {word!r}: {meaning}")


def check_lists(text, facts, problems, where):
    """A list of switches says which ones list the table after writing when
    "list" follows it ("/F, /E and COMn= list the table") or "list nothing"
    stands next to it ("with /F, /E or COMn=: list nothing")."""
    expected = facts["lists"]
    for enumeration in ENUMERATION.finditer(text):
        after = text[enumeration.end():]
        near = text[max(0, enumeration.start() - 20):enumeration.end() + 20]
        if not re.match(r"\s+list", after) and "list nothing" not in near:
            continue
        named = {("COMn=" if s.startswith("COMn=") else s) for s in re.findall(SWITCH, enumeration.group())}
        if named != expected:
            problems.append(f"{where} says that {enumeration.group()!r} list the table after writing;"
                            f" those that do are {', '.join(sorted(expected))}")


def main():
    parser = argparse.ArgumentParser()
    for option in ("facts", "program", "readme", "man", "text"):
        parser.add_argument("--" + option, required=True)
    args = parser.parse_args()
    facts = read_facts(args.facts)
    shown = man_shown(args.man)
    if shown is None:
        print("groff is missing: make test installs it (.ci/install-deps)")
        return 77
    texts = {"comtab(1)": shown}
    with open(args.readme, encoding="utf-8") as f:
        texts["README"] = f.read()
    with open(args.text, encoding="utf-8") as f:
        texts["COMTAB.TXT"] = f.read()
    for argument in ("/?", "--help"):
        texts["comtab " + argument] = subprocess.run([args.program, argument], capture_output=True, text=True,
                                                     check=True).stdout
    problems = []
    for where, states in PAGES.items():
        text = plain(texts[where])
        check_statuses(text, states["statuses"], facts, problems, where)
        check_lines(texts[where], text, states["lines"], facts, problems, where)
        if states["words"]:
            check_words(text, facts, problems, where)
        check_lists(text, facts, problems, where)
    for problem in problems:
        print(problem)
    print(f"{len(facts['status'])} statuses, {len(facts['line'])} lines, {len(facts['word'])} listing words;"
          f" listing after writing: {' '.join(sorted(facts['lists']))}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
