#!/usr/bin/env python3
"""Proves that a COMTAB.COM is 8086 code: disassembles its code range with
binutils' objdump and finds every instruction that an 8086 cannot run.

  check_8086.py --map COMTAB.map COMTAB.COM     fails (1) on any such instruction
  check_8086.py --figure --map MAP COM ...      prints the counts, fails only when
                                                it cannot disassemble
  check_8086.py --driver --map COMTAB.SYS.map COMTAB.SYS
                                                the same for a device driver

The code's end comes from the linker's map beside the program: an Open
Watcom map (the CODE segments) or a GNU ld map (.text). The code starts at
the file's first byte, offset 0100h in memory; with --driver, at offset 0
past the 18 bytes of the driver's header, and the resident part, up to the
map's ResidentEnd, is disassembled apart from the rest, so that the data at
its end cannot shift the reading of what follows. Before the program, the
checker runs on a table of short byte sequences, some of each kind, and
fails if it misjudges one of them.

DOSBox runs every program as a 386 would, so a DOSBox run proves nothing
about the 8086; this is the proof. Exit status: 0 clean, 1 instructions
beyond the 8086 (or the checker misjudged its table), 2 bad use, 77 objdump
is not installed.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

LOAD_ADDRESS = 0x100
SKIPPED = 77

OPERAND_SIZE = "operand-size prefix 66h"
ADDRESS_SIZE = "address-size prefix 67h"
FS_GS_PREFIX = "FS or GS prefix 64h/65h"
FS_GS_MOVE = "move to or from FS or GS"
TWO_BYTE = "two-byte opcode 0Fh"
PUSHA_POPA = "pusha or popa"
PUSH_IMMEDIATE = "push immediate"
IMUL_IMMEDIATE = "imul immediate"
SHIFT_IMMEDIATE = "shift or rotate by an immediate count"
ENTER_LEAVE = "enter or leave"
BOUND = "bound"
ARPL = "arpl (the 286's protected mode)"
INS_OUTS = "ins or outs"
UNDECODED = "bytes objdump cannot decode"

# The 8086's own prefixes: lock, rep, and the ES, CS, SS, DS overrides.
PREFIXES_8086 = {0xF0, 0xF2, 0xF3, 0x26, 0x2E, 0x36, 0x3E}
LATER_PREFIXES = {0x66: OPERAND_SIZE, 0x67: ADDRESS_SIZE, 0x64: FS_GS_PREFIX, 0x65: FS_GS_PREFIX}
LATER_OPCODES = {
    0x0F: TWO_BYTE, 0x60: PUSHA_POPA, 0x61: PUSHA_POPA, 0x62: BOUND, 0x63: ARPL,
    0x68: PUSH_IMMEDIATE, 0x6A: PUSH_IMMEDIATE, 0x69: IMUL_IMMEDIATE, 0x6B: IMUL_IMMEDIATE,
    0x6C: INS_OUTS, 0x6D: INS_OUTS, 0x6E: INS_OUTS, 0x6F: INS_OUTS,
    0xC0: SHIFT_IMMEDIATE, 0xC1: SHIFT_IMMEDIATE, 0xC8: ENTER_LEAVE, 0xC9: ENTER_LEAVE,
}
MOVE_SEGMENT = {0x8C, 0x8E}   # mov r/m, Sreg and mov Sreg, r/m; reg 4 is FS, 5 GS

# The checker's own table: bytes, and what it must find in them (nothing for
# 8086 instructions, some of which look like the later ones).
SELF_TEST = [
    ("66 89 C3", {OPERAND_SIZE}),                 # mov ebx, eax
    ("66 50", {OPERAND_SIZE}),                    # push eax
    ("67 8B 07", {ADDRESS_SIZE}),                 # mov ax, [edi]
    ("64 8A 07", {FS_GS_PREFIX}),                 # mov al, fs:[bx]
    ("65 A0 84 00", {FS_GS_PREFIX}),              # mov al, gs:[84h]
    ("8E E0", {FS_GS_MOVE}),                      # mov fs, ax
    ("8E EB", {FS_GS_MOVE}),                      # mov gs, bx
    ("8C E0", {FS_GS_MOVE}),                      # mov ax, fs
    ("0F B6 C0", {TWO_BYTE}),                     # movzx ax, al
    ("0F A0", {TWO_BYTE}),                        # push fs
    ("0F 84 00 01", {TWO_BYTE}),                  # jz near
    ("66 0F B7 C0", {OPERAND_SIZE, TWO_BYTE}),    # movzx eax, ax
    ("60", {PUSHA_POPA}), ("61", {PUSHA_POPA}),
    ("68 34 12", {PUSH_IMMEDIATE}), ("6A 05", {PUSH_IMMEDIATE}),
    ("69 C0 34 12", {IMUL_IMMEDIATE}), ("6B DB 05", {IMUL_IMMEDIATE}),
    ("C1 E0 04", {SHIFT_IMMEDIATE}), ("C0 E8 02", {SHIFT_IMMEDIATE}),
    ("C8 04 00 00", {ENTER_LEAVE}), ("C9", {ENTER_LEAVE}),
    ("62 07", {BOUND}), ("63 C3", {ARPL}),
    ("6C", {INS_OUTS}), ("6D", {INS_OUTS}), ("6E", {INS_OUTS}), ("F3 6F", {INS_OUTS}),
    ("8E C0", set()),                             # mov es, ax
    ("8C D8", set()),                             # mov ax, ds
    ("D1 E0", set()),                             # shl ax, 1
    ("D3 E8", set()),                             # shr ax, cl
    ("F3 A4", set()),                             # rep movsb
    ("26 8A 07", set()),                          # mov al, es:[bx]
    ("2E FF 2E 00 01", set()),                    # jmp far cs:[100h]
    ("F6 EB", set()),                             # imul bl
    ("CD 21", set()), ("9F", set()), ("50", set()), ("C3", set()),
]


def classify(data):
    """The kinds of later instruction in one instruction's bytes."""
    kinds = set()
    i = 0
    while i < len(data) and (data[i] in PREFIXES_8086 or data[i] in LATER_PREFIXES):
        if data[i] in LATER_PREFIXES:
            kinds.add(LATER_PREFIXES[data[i]])
        i += 1
    if i < len(data):
        opcode = data[i]
        if opcode in LATER_OPCODES:
            kinds.add(LATER_OPCODES[opcode])
        elif opcode in MOVE_SEGMENT and i + 1 < len(data) and (data[i + 1] >> 3) & 7 in (4, 5):
            kinds.add(FS_GS_MOVE)
    return kinds


LINE = re.compile(r"^\s*([0-9a-f]+):\t([0-9a-f ]+?)\s*(?:\t(.*))?$")


DRIVER_HEADER = 18


def disassemble(objdump, path, end, start=0):
    """[(file offset, bytes, text)] for the instructions in [start, end)."""
    done = subprocess.run([objdump, "-D", "-b", "binary", "-m", "i8086", "--insn-width=16",
                           f"--start-address={start}", f"--stop-address={end}", path],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        raise SystemExit(f"objdump failed: {done.stderr}")
    instructions = []
    for line in done.stdout.splitlines():
        found = LINE.match(line)
        if found and found.group(3) is not None:
            instructions.append((int(found.group(1), 16), bytes.fromhex(found.group(2)), found.group(3).strip()))
    return instructions


def findings(instructions):
    """[(offset, kinds, bytes, text)] for each instruction beyond the 8086."""
    found = []
    for offset, data, text in instructions:
        kinds = classify(data)
        if text.startswith("(bad)"):
            kinds.add(UNDECODED)
        if kinds:
            found.append((offset, kinds, data, text))
    return found


def check_self(objdump):
    """The table's misjudged cases, each as a line."""
    wrong = []
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "case.bin")
        for hex_bytes, expected in SELF_TEST:
            data = bytes.fromhex(hex_bytes)
            with open(path, "wb") as f:
                f.write(data)
            instructions = disassemble(objdump, path, len(data))
            got = set().union(*(kinds for _, kinds, _, _ in findings(instructions)))
            if len(instructions) != 1 or got != expected:
                wrong.append(f"checker: {hex_bytes} read as {[t for _, _, t in instructions]}, "
                             f"found {sorted(got) or 'nothing'}, expected {sorted(expected) or 'nothing'}")
    return wrong


# An Open Watcom address: segment:offset ("0000:0100"), or linear in a raw
# image's map ("00000100").
WATCOM_ADDRESS = r"(?:[0-9a-f]{4}:[0-9a-f]{4}|[0-9a-f]{8})"


def watcom_address(text):
    if ":" in text:
        segment, offset = text.split(":")
        return int(segment, 16) * 16 + int(offset, 16)
    return int(text, 16)


def code_end(map_path, load_address):
    """The code's end as a file offset, from an Open Watcom or a GNU ld map."""
    with open(map_path, encoding="latin-1") as f:
        text = f.read()
    ends = []
    # Open Watcom: "_TEXT  CODE  DGROUP  0000:0000  00000fde".
    for address, size in re.findall(
            rf"^\S+\s+CODE\s+(?:\S+\s+)?({WATCOM_ADDRESS})\s+([0-9a-f]{{8}})\s*$", text, re.M | re.I):
        ends.append(watcom_address(address) + int(size, 16))
    # GNU ld: ".text  0x00000100  0x0e9c".
    for address, size in re.findall(r"^\.text\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)", text, re.M):
        ends.append(int(address, 16) + int(size, 16))
    if not ends:
        raise SystemExit(f"{map_path}: no code segment in this map")
    # A range cut short would pass for clean: every function the Open Watcom
    # map lists (a name with a parameter list) must lie inside it.
    for address, name in re.findall(rf"^({WATCOM_ADDRESS})[+*]?\s+(.*\(.*)$", text, re.M):
        if watcom_address(address) >= max(ends):
            raise SystemExit(f"{map_path}: {name.strip()} lies beyond the code's end")
    return max(ends) - load_address


def resident_end(map_path):
    """A driver's ResidentEnd, from either linker's map."""
    with open(map_path, encoding="latin-1") as f:
        text = f.read()
    found = re.search(r"^\s*0x([0-9a-f]+)\s+ResidentEnd\b", text, re.M | re.I)
    if found:
        return int(found.group(1), 16)
    found = re.search(rf"^({WATCOM_ADDRESS})[+*]?\s+ResidentEnd\s*$", text, re.M | re.I)
    if not found:
        raise SystemExit(f"{map_path}: no ResidentEnd in this map")
    return watcom_address(found.group(1))


def report(path, map_path, objdump, figure, driver):
    load_address = 0 if driver else LOAD_ADDRESS
    end = code_end(map_path, load_address)
    if end <= 0 or end > os.path.getsize(path):
        raise SystemExit(f"{map_path}: code end {end:#x} lies outside {path}")
    if driver:
        middle = resident_end(map_path)
        instructions = (disassemble(objdump, path, middle, DRIVER_HEADER) +
                        disassemble(objdump, path, end, middle))
    else:
        instructions = disassemble(objdump, path, end)
    found = findings(instructions)
    counts = {}
    for _, kinds, _, _ in found:
        for kind in kinds:
            counts[kind] = counts.get(kind, 0) + 1
    print(f"{path}: {len(found)} of {len(instructions)} instructions beyond the 8086 "
          f"in the code's {end} bytes")
    for kind in sorted(counts):
        print(f"  {counts[kind]:5d}  {kind}")
    if not figure:
        for offset, kinds, data, text in found[:20]:
            print(f"  {load_address + offset:04X}: {data.hex(' ').upper():<20} {text}  ({', '.join(sorted(kinds))})")
    return len(found)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("programs", nargs="+", metavar="COM")
    parser.add_argument("--map", action="append", required=True, help="the linker's map, one per program")
    parser.add_argument("--figure", action="store_true", help="print the counts; fail only on errors")
    parser.add_argument("--driver", action="store_true", help="the programs are device drivers (COMTAB.SYS)")
    parser.add_argument("--objdump", default="objdump")
    options = parser.parse_args()
    if len(options.map) != len(options.programs):
        parser.error("give one --map per program")
    objdump = shutil.which(options.objdump)
    if objdump is None:
        print(f"objdump not found ('{options.objdump}'): skipping. On Debian: apt-get install binutils")
        return SKIPPED

    wrong = check_self(objdump)
    for line in wrong:
        print(line)
    if wrong:
        return 1
    print(f"checker: all {len(SELF_TEST)} cases of its table judged right")
    beyond = sum(report(program, map_path, objdump, options.figure, options.driver)
                 for program, map_path in zip(options.programs, options.map))
    return 0 if options.figure or beyond == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
