#!/usr/bin/env python3
"""Checks the DOS release: COMTAB.TXT as a DOS reader's text file, and the
zip that `make dist` packs, made twice into a scratch folder.

  check_dos_release.py --text COMTAB.TXT --com COMTAB.COM --sys COMTAB.SYS --version V
                       --zip-name NAME --pack pack_zip.py --source DIR --out DIR

With --no-com REASON in place of --com (no 8086 COMTAB.COM was built), the
text is checked and the zip is not: exit 77, which CTest counts as skipped;
so it is when the source is a checkout but git cannot be run.

The two packs are a second apart and from copies made at different times,
so that a time stamp or a file's own dates leaking into the zip show. Every
entry must be dated by the source's last commit (commit_date.py), and a
pack of a folder without history of its own, inside the checkout, by the
fixed date, not by the checkout's commit.
"""

import argparse
import os
import shutil
import subprocess
import sys
import zipfile

from commit_date import TREE_WITHOUT_HISTORY, NoGit, expected_date
from written_twice import write_twice

MAX_COLUMNS = 78


def text_problems(data, version):
    problems = []
    if not data.endswith(b"\r\n"):
        problems.append("does not end with CR LF")
    lines = data.split(b"\r\n")
    for number, line in enumerate(lines[:-1], 1):
        if b"\n" in line or b"\r" in line:
            problems.append(f"line {number}: a bare CR or LF")
        if len(line) > MAX_COLUMNS:
            problems.append(f"line {number}: {len(line)} columns")
        controls = [b for b in line if b < 0x20 or b == 0x7F]
        if controls:
            problems.append(f"line {number}: control byte(s) {controls}")
    text = data.decode("cp437")
    for needed in (f"COMTAB {version}", "WHAT IT DOES", "WHAT IT NEEDS", "KEYS", "EXIT STATUS",
                   "8088", "DOS 2.0", "Esc", "Enter", "■ PRESS: 'Y' or {Enter} for Yes, or 'N' for NO ■",
                   "COMMAND LINE", "/L", "COMn=0", "/Q", "COMTAB /F /E /Q", "ERRORLEVEL", "255"):
        if needed not in text:
            problems.append(f"says nothing of {needed!r}")
    return problems


def pack(options, zip_path, stage, tree=None):
    """Packs copies of the files, made just now, so that their dates are new;
    tree, the source tree whose history dates them (the real one by default)."""
    os.makedirs(stage, exist_ok=True)
    copies = []
    for source in (options.com, options.sys, options.text):
        copy = os.path.join(stage, os.path.basename(source))
        shutil.copyfile(source, copy)
        copies.append(copy)
    result = subprocess.run([sys.executable, options.pack, "--source", tree or options.source, zip_path, *copies],
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit(f"packing failed: {result.stderr}")
    with open(zip_path, "rb") as f:
        return f.read()


def date_problems(zip_path, date, whence):
    problems = []
    with zipfile.ZipFile(zip_path) as archive:
        for entry in archive.infolist():
            if entry.date_time != date:
                problems.append(f"{entry.filename} is dated {entry.date_time}, not {date} ({whence})")
    return problems


def zip_problems(options, date, whence):
    problems = []
    expected_name = f"comtab-{options.version}-dos.zip"
    if options.zip_name != expected_name:
        problems.append(f"the zip is named {options.zip_name}, not {expected_name}")
    first, first_bytes, same = write_twice(options.out, options.zip_name,
                                           lambda zip_path, stage: pack(options, zip_path, stage))
    if not same:
        problems.append("packing the same files twice gave different zips")
    with zipfile.ZipFile(first) as archive:
        names = archive.namelist()
        if names != ["COMTAB.COM", "COMTAB.SYS", "COMTAB.TXT"]:
            problems.append(f"the zip holds {names}")
        for name, source in (("COMTAB.COM", options.com), ("COMTAB.SYS", options.sys), ("COMTAB.TXT", options.text)):
            with open(source, "rb") as f:
                if name in names and archive.read(name) != f.read():
                    problems.append(f"{name} in the zip differs from {source}")
    problems += date_problems(first, date, whence)
    # A tarball unpacked inside some other checkout: that one's history is
    # not the tree's.
    unpacked = os.path.join(options.out, "unpacked-tree")
    os.makedirs(unpacked, exist_ok=True)
    elsewhere = os.path.join(options.out, "unpacked", options.zip_name)
    pack(options, elsewhere, os.path.join(options.out, "stage3"), tree=unpacked)
    problems += [f"packed from {unpacked}: {p}"
                 for p in date_problems(elsewhere, TREE_WITHOUT_HISTORY, "a tree without history")]
    return problems


def main():
    parser = argparse.ArgumentParser()
    for option in ("--text", "--version", "--zip-name", "--pack", "--source", "--out"):
        parser.add_argument(option, required=True)
    program = parser.add_mutually_exclusive_group(required=True)
    program.add_argument("--com")
    parser.add_argument("--sys", help="COMTAB.SYS, shipped beside COMTAB.COM (needed with --com)")
    program.add_argument("--no-com", nargs="+", metavar="REASON")
    options = parser.parse_args()
    with open(options.text, "rb") as f:
        problems = [f"COMTAB.TXT: {p}" for p in text_problems(f.read(), options.version)]
    skipped = None
    if options.no_com:
        skipped = "the zip, which needs the 8086 COMTAB.COM: " + " ".join(options.no_com)
    else:
        try:
            date, whence = expected_date(options.source)
            problems += zip_problems(options, date, whence)
            print("zip entries must be dated %04d-%02d-%02d %02d:%02d:%02d UTC: " % date + whence)
        except NoGit as error:
            skipped = f"the zip, whose dates need the last commit's: {error}"
    for problem in problems:
        print(problem)
    print(f"DOS release: {len(problems)} problem(s)")
    if not problems and skipped:
        print("skipped: " + skipped)
        return 77
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
