#!/usr/bin/env python3
"""The Makefile's DOS targets say what they lack before anything is built,
and its builds run make again without the folder chatter. Nothing is taken
off the machine: the checks are pointed at what is not there.

  check_make_needs.py --source SOURCE_DIR --work DIR

- make dos, make dosbox and make screenshots with M16_HEADER naming a
  header that no include folder has, as a machine without the 32-bit C
  headers would lack gnu/stubs-32.h, and make dosbox and make screenshots
  with DOSBOX naming no program: each must fail with one line on stderr,
  naming the Debian package and bash .ci/install-deps, with nothing on
  stdout, and without running cmake (a cmake first on PATH notes every
  call);
- make build, with that cmake running a make of its own for --build: no
  "Entering directory" or "Leaving directory" line may show.

Exit status 77 when make or g++ is not installed.
"""
import argparse
import os
import shutil
import stat
import subprocess
import sys

FAKE_CMAKE = """#!/bin/sh
echo "$@" >> "{calls}"
case "$1" in
  --build) exec make -C "{sub}" ;;
esac
exit 0
"""

MISSING_HEADER = "comtab/no-such-header-anywhere.h"
MISSING_PROGRAM = "no-such-dosbox-anywhere"

CASES = [
    (["dos", "M16_HEADER=" + MISSING_HEADER], "libc6-dev-i386"),
    (["dosbox", "M16_HEADER=" + MISSING_HEADER], "libc6-dev-i386"),
    (["screenshots", "M16_HEADER=" + MISSING_HEADER], "libc6-dev-i386"),
    (["dosbox", "DOSBOX=" + MISSING_PROGRAM], "Debian dosbox"),
    (["screenshots", "DOSBOX=" + MISSING_PROGRAM], "Debian dosbox"),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    make = shutil.which("make")
    if make is None or shutil.which("g++") is None:
        print("skipped: make or g++ is not installed (Debian packages make, g++)")
        return 77
    shutil.rmtree(args.work, ignore_errors=True)
    bin_dir, sub = os.path.join(args.work, "bin"), os.path.join(args.work, "sub")
    os.makedirs(bin_dir)
    os.makedirs(sub)
    calls = os.path.join(args.work, "cmake-calls")
    with open(os.path.join(bin_dir, "cmake"), "w") as f:
        f.write(FAKE_CMAKE.format(calls=calls, sub=sub))
    os.chmod(os.path.join(bin_dir, "cmake"), stat.S_IRWXU)
    with open(os.path.join(sub, "Makefile"), "w") as f:
        f.write("all:\n\t@echo built\n\t@$(MAKE) -C . again\nagain:\n\t@echo again\n")
    # A make above this test must not hand its options down.
    env = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "MAKEFILES")}
    env["PATH"] = bin_dir + os.pathsep + env["PATH"]
    failures = []
    for arguments, package in CASES:
        if os.path.exists(calls):
            os.remove(calls)
        r = subprocess.run([make, *arguments], cwd=args.source, capture_output=True, text=True, env=env,
                           timeout=120)
        said = r.stderr.splitlines()
        where = "make " + " ".join(arguments)
        if r.returncode == 0:
            failures.append(f"{where}: exit status 0")
        if len(said) != 1 or package not in said[0] or "bash .ci/install-deps" not in said[0] \
                or f"make {arguments[0]} needs" not in said[0]:
            failures.append(f"{where}: not one line naming {package} and bash .ci/install-deps: {r.stderr!r}")
        if r.stdout:
            failures.append(f"{where}: wrote to stdout: {r.stdout!r}")
        if os.path.exists(calls):
            failures.append(f"{where}: ran cmake before it stopped: {open(calls).read()!r}")
        print(f"{where}: {said[0] if said else '(nothing)'}")
    r = subprocess.run([make, "build"], cwd=args.source, capture_output=True, text=True, env=env, timeout=120)
    chatter = [line for line in (r.stdout + r.stderr).splitlines() if "ing directory" in line]
    if r.returncode != 0 or "again" not in r.stdout:
        failures.append(f"make build with the stand-in cmake: exit {r.returncode}: {r.stdout!r} {r.stderr!r}")
    if chatter:
        failures.append(f"make build: the sub-makes name their folders: {chatter}")
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
