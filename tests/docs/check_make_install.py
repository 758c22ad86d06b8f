#!/usr/bin/env python3
"""`make install` and `make help`, as a user runs them from the source tree.

make help must list every target of the Makefile, one line each of at most
79 columns, and no other. make install, with PREFIX a fresh folder and BUILD_DIR a build folder
of this test's own (so that a build or test run in the usual folder is left
alone), must build only what it installs (the program, and the 8086 DOS
build with COMTAB.TXT when there is one: no test, no 386 build) and install
what cmake's install rules name: the program stripped, the manual page, and
the DOS folder exactly when there is a DOS program.

  check_make_install.py --source DIR --work DIR --version V --dos-program BOOL
                        [--make make] [--readelf readelf]

Exit status 0 when all holds, 1 when not, 77 without make or readelf.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

ELF = b"\x7fELF"


def run(command, **options):
    return subprocess.run(command, capture_output=True, text=True, timeout=600, **options)


def makefile_targets(source):
    targets = []
    with open(os.path.join(source, "Makefile")) as f:
        for line in f:
            m = re.match(r"([a-z][a-z0-9-]*)\s*:(?!=)", line)
            if m:
                targets.append(m.group(1))
    return targets


def check_help(make, source, env):
    failures = []
    r = run([make, "-s", "-C", source, "help"], env=env)
    if r.returncode != 0:
        return ["make help: exit %d: %s" % (r.returncode, r.stderr)]
    listed = []
    for line in r.stdout.splitlines():
        if len(line) > 79:
            failures.append("make help: a line of %d columns, more than 79: %r" % (len(line), line))
        m = re.fullmatch(r"  make (\S+)\s+(\S.*)", line)
        if not m:
            failures.append("make help: a line that names no target with its use: %r" % line)
        else:
            listed.append(m.group(1))
    targets = makefile_targets(source)
    for target in targets:
        if listed.count(target) != 1:
            failures.append("make help lists the target %s %d times" % (target, listed.count(target)))
    for target in listed:
        if target not in targets:
            failures.append("make help lists %s, which the Makefile has not" % target)
    return failures


def files_under(folder):
    found = set()
    for root, dirs, files in os.walk(folder):
        for name in files:
            found.add(os.path.relpath(os.path.join(root, name), folder))
    return found


def executables_built(build):
    """Programs linked in the build folder, outside CMake's own checks."""
    found = set()
    for root, dirs, files in os.walk(build):
        dirs[:] = [d for d in dirs if d != "CMakeFiles"]
        for name in files:
            path = os.path.join(root, name)
            relative = os.path.relpath(path, build)
            if name.upper().endswith(".COM"):
                found.add(relative)
            elif os.access(path, os.X_OK) and not os.path.islink(path):
                with open(path, "rb") as f:
                    if f.read(4) == ELF:
                        found.add(relative)
    return found


def check_install(args, make, readelf, env):
    failures = []
    build = os.path.join(args.work, "build")
    prefix = os.path.join(args.work, "prefix")
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    r = run([make, "-C", args.source, "install", "PREFIX=" + prefix, "BUILD_DIR=" + build, "JOBS=2"], env=env)
    if r.returncode != 0:
        return ["make install: exit %d:\n%s%s" % (r.returncode, r.stdout[-3000:], r.stderr[-3000:])]

    installed = files_under(prefix)
    with open(os.path.join(build, "install_manifest.txt")) as f:
        manifest = {os.path.relpath(line.strip(), prefix) for line in f if line.strip()}
    if installed != manifest:
        failures.append("installed %s, but cmake's install rules name %s" % (sorted(installed), sorted(manifest)))
    needed = {"bin/comtab", "share/man/man1/comtab.1"}
    dos = {"share/comtab/dos/COMTAB.COM", "share/comtab/dos/COMTAB.TXT"}
    if args.dos_program:
        needed |= dos
    elif any(path.startswith("share/comtab/") for path in installed):
        failures.append("a DOS folder installed without an 8086 COMTAB.COM: %s" % sorted(installed))
    for path in sorted(needed - installed):
        failures.append("not installed: " + path)

    # Built: the program, the tool that makes COMTAB.TXT, and what the 8086
    # DOS build makes; never a test program, nor the 386 build.
    built = executables_built(build)
    wanted = {"comtab"}
    if args.dos_program:
        wanted.add("tools/dos_text/comtab_dos_text")
    extra = {path for path in built - wanted if not (args.dos_program and path.startswith("dos/"))}
    if extra:
        failures.append("make install built what it does not install: %s" % sorted(extra))
    for path in sorted(wanted - built):
        failures.append("make install did not build " + path)

    program = os.path.join(prefix, "bin", "comtab")
    if os.path.exists(program):
        r = run([readelf, "--section-headers", "--wide", program])
        unstripped = re.findall(r"\] (\.symtab|\.strtab|\.debug_\w+)", r.stdout)
        if r.returncode != 0 or "Section Headers:" not in r.stdout or unstripped:
            failures.append("the installed comtab is not stripped: %s %s" % (unstripped, r.stderr))
        r = run([program, "--version"], cwd=prefix)
        if r.returncode != 0 or r.stdout != "comtab %s\n" % args.version:
            failures.append("installed comtab --version: exit %d, %r %r" % (r.returncode, r.stdout, r.stderr))
    if not failures:
        print("make install: built %s; installed %s" % (" ".join(sorted(built)), " ".join(sorted(installed))))
        shutil.rmtree(args.work, ignore_errors=True)
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--dos-program", required=True, type=lambda v: v.upper() in ("1", "ON", "TRUE", "YES"))
    parser.add_argument("--make", default="make")
    parser.add_argument("--readelf", default="readelf")
    args = parser.parse_args()
    make, readelf = shutil.which(args.make), shutil.which(args.readelf or "readelf")
    if make is None or readelf is None:
        print("skipped: make or readelf is not installed (Debian packages make, binutils)")
        return 77
    # A make above this test (make test-plain) must not hand its job slots
    # or its options down.
    env = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "MAKEFILES")}
    failures = check_help(make, args.source, env) + check_install(args, make, readelf, env)
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
