#!/usr/bin/env python3
"""Proves that a .COM's code reads and writes no variable the link left
unplaced: disassembles its code range (as check_8086.py does) and fails on
any instruction whose memory operand is the fixed offset 0 or 1.

  check_placed.py --map COMTAB.map COMTAB.COM [--map MAP COM ...]

A program's own variables lie past its code, at 0100h and up; offsets 0
and 1 are the PSP's INT 20h, which no code of the program reads or writes.
An operand there is a name that only assembly uses, which g++'s whole-
program optimisation dropped while the assembler still took the name, as
0. Exit status: 0 clean, 1 such an operand, 2 bad use, 77 objdump is not
installed.
"""

import argparse
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_8086  # noqa: E402

# A memory operand at a fixed offset in AT&T syntax: a number without "$"
# and without a base register after it, as in "mov 0x0,%ax" or
# "movb $0x0,%es:0x1".
FIXED = re.compile(r"(?<![$\w])0x([0-9a-f]+)(?![\w(])")
# An instruction that takes no memory operand but a number: a jump's or a
# call's target.
TARGETS = ("j", "call", "loop")


def fixed_low_operands(instructions):
    """[(offset, text)] of the instructions that address offset 0 or 1."""
    found = []
    for offset, _, text in instructions:
        mnemonic = text.split()[0] if text else ""
        if mnemonic.startswith(TARGETS):
            continue
        if any(int(value, 16) < 2 for value in FIXED.findall(text)):
            found.append((offset, text))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("programs", nargs="+", metavar="COM")
    parser.add_argument("--map", action="append", required=True, help="the linker's map, one per program")
    args = parser.parse_args()
    if len(args.map) != len(args.programs):
        parser.error("one --map for each program")
    objdump = shutil.which("objdump")
    if objdump is None:
        print("objdump is not installed")
        return check_8086.SKIPPED
    # The pattern itself, on a line of each kind it must tell apart.
    for text, expected in (("mov 0x0,%ax", True), ("movb $0x0,%es:0x1", True), ("mov $0x0,%ax", False),
                           ("mov 0x0(%bx),%ax", False), ("mov 0x2bbc,%al", False), ("jmp 0x0", False)):
        if bool(fixed_low_operands([(0, b"", text)])) != expected:
            print(f"checker: misread {text!r}")
            return 1
    for needed in args.programs + args.map:
        if not os.path.isfile(needed):
            print(f"{needed} not found (build it with: make dos)", file=sys.stderr)
            return 2
    failed = 0
    for path, map_path in zip(args.programs, args.map):
        end = check_8086.code_end(map_path, check_8086.LOAD_ADDRESS)
        found = fixed_low_operands(check_8086.disassemble(objdump, path, end))
        print(f"{path}: {len(found)} instructions address offset 0 or 1 in the code's {end} bytes")
        for offset, text in found[:20]:
            print(f"  {check_8086.LOAD_ADDRESS + offset:04X}: {text}")
        failed += len(found)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
