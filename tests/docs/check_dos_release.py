#!/usr/bin/env python3
"""Checks the DOS release: COMTAB.TXT as a DOS reader's text file, and the
zip that `make dist` packs, made twice into a scratch folder.

  check_dos_release.py --text COMTAB.TXT --com COMTAB.COM --version V
                       --zip-name NAME --pack pack_zip.py --out DIR

With --no-com REASON in place of --com (no 8086 COMTAB.COM was built), the
text is checked and the zip is not: exit 77, which CTest counts as skipped.

The two packs are a second apart and from copies made at different times,
so that a time stamp or a file's own dates leaking into the zip show.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time
import zipfile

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
                   "COMMAND LINE", "/L", "COMn=0", "/Q", "COMTAB /F /Q", "ERRORLEVEL", "255"):
        if needed not in text:
            problems.append(f"says nothing of {needed!r}")
    return problems


def pack(options, zip_path, stage):
    """Packs copies of the files, made just now, so that their dates are new."""
    os.makedirs(stage, exist_ok=True)
    copies = []
    for source in (options.com, options.text):
        copy = os.path.join(stage, os.path.basename(source))
        shutil.copyfile(source, copy)
        copies.append(copy)
    result = subprocess.run([sys.executable, options.pack, zip_path, *copies], capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit(f"packing failed: {result.stderr}")
    with open(zip_path, "rb") as f:
        return f.read()


def zip_problems(options):
    problems = []
    expected_name = f"comtab-{options.version}-dos.zip"
    if options.zip_name != expected_name:
        problems.append(f"the zip is named {options.zip_name}, not {expected_name}")
    os.makedirs(options.out, exist_ok=True)
    first = os.path.join(options.out, "first", options.zip_name)
    second = os.path.join(options.out, "second", options.zip_name)
    first_bytes = pack(options, first, os.path.join(options.out, "stage1"))
    time.sleep(1.1)
    if first_bytes != pack(options, second, os.path.join(options.out, "stage2")):
        problems.append("packing the same files twice gave different zips")
    with zipfile.ZipFile(first) as archive:
        names = archive.namelist()
        if names != ["COMTAB.COM", "COMTAB.TXT"]:
            problems.append(f"the zip holds {names}")
        for name, source in (("COMTAB.COM", options.com), ("COMTAB.TXT", options.text)):
            with open(source, "rb") as f:
                if name in names and archive.read(name) != f.read():
                    problems.append(f"{name} in the zip differs from {source}")
    return problems


def main():
    parser = argparse.ArgumentParser()
    for option in ("--text", "--version", "--zip-name", "--pack", "--out"):
        parser.add_argument(option, required=True)
    program = parser.add_mutually_exclusive_group(required=True)
    program.add_argument("--com")
    program.add_argument("--no-com", nargs="+", metavar="REASON")
    options = parser.parse_args()
    with open(options.text, "rb") as f:
        problems = [f"COMTAB.TXT: {p}" for p in text_problems(f.read(), options.version)]
    if options.com:
        problems += zip_problems(options)
    for problem in problems:
        print(problem)
    print(f"DOS release: {len(problems)} problem(s)")
    if not problems and options.no_com:
        print("skipped: the zip, which needs the 8086 COMTAB.COM: " + " ".join(options.no_com))
        return 77
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
