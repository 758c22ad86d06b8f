#!/usr/bin/env python3
"""Runs comtab's scenarios in real DOSBox, one headless DOSBox per run.

  run_dosbox.py --scenario NAME --out DIR     writes DIR/NAME.txt (the dump in
                                              the text form of the host tools)
                                              and DIR/NAME.screen (the 4000
                                              bytes at B800:0000)
  run_dosbox.py --all --out DIR               every scenario of the file
  run_dosbox.py --all --check                 the differential test: each DOS
                                              dump must equal comtab_emulate's
  run_dosbox.py --command-lines               every case of the command-line
                                              table: the DOS program's standard
                                              output and error, ERRORLEVEL and
                                              table must equal comtab_command's
  run_dosbox.py --start-states                every row of the start-state table
                                              (tests/dos/start_states.txt): the
                                              program started in that state
                                              must do what the row says
  run_dosbox.py --probe-lines                 every case of the probe table
                                              (tests/dos/probe_lines.txt): the
                                              command line with DOSBox's serial
                                              ports set as the case says; its
                                              output, ERRORLEVEL, table,
                                              equipment word and timeouts as
                                              written there
  run_dosbox.py --all --all-on hercules       every scenario, and every one
                                              again on that machine
  run_dosbox.py --all --all-in-mode 02        every scenario, and every one
                                              again in that video mode, set
                                              before the run on the default
                                              machine
  run_dosbox.py --console-edges               every case of the console-edge
                                              table (tests/dos/console_edges.txt):
                                              CONCHECK.COM performs its console
                                              script on the PC console; the
                                              screen, cursor and bells must equal
                                              comtab_console_script's (with
                                              --all-on, each case that sets up no
                                              machine, page or mode of its own
                                              also on that machine)

  --program FILE runs that COMTAB.COM (the 8086 build, say) under the
  harness of --dos-dir instead of the one beside it; with --console-edges,
  that CONCHECK.COM (the one in --dos-dir by default), which the harness
  runs under the name COMTAB.COM.

A run is named NAME[@MACHINE][:MODE], MACHINE being a DOSBox machine type
(svga_s3 when none is given) and MODE the video mode (two hex digits) the
harness sets before the run (the scenario's own, else the machine's: 07 on
hercules, 03 on the others), e.g. --scenario all-empty-all-yes@cga or
all-empty-all-yes:02. The emulated console is told the same mode, since in
modes 07 and 02 the colours go through the monochrome palette.

Each run gets its own temporary folder with COMTAB.COM, HARNESS.COM, the job
file (and IN.TXT for a standard input from a file, SCRIPT.TXT for a
console-edge case) and a DOSBox configuration; HARNESS.COM writes DUMP.BIN
there, the log of the program's INT 10h calls to CALLS.BIN, and the
program's standard output and error to OUT.TXT and ERR.TXT. Every scenario
run, every start-state run that draws the screens and every console-edge run
also checks the call log: its bells, a segment for each key wait, and a
replay of the calls that must give the screen, cursor and cursor shape of
the dump (with --check, also the screen at each wait that comtab_emulate
shows for the keys up to it). Whatever the run, the program must leave the
vectors of IRQ 2 to 7 and both interrupt masks as it found them, and end
with interrupts enabled; a command-line run also sets up DOSBox's two UARTs
(COM1 and COM2) with registers of its own, which must be found there before
the run and as they were after it. Runs go in parallel. Exit status: 0 all
well, 1 a run failed or differed, 2 bad use, 77 dosbox is not installed
(CTest counts that as skipped).
"""

import argparse
import concurrent.futures
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_MACHINE = "svga_s3"
# Whether each DOSBox machine type's BIOS answers the EGA information request:
# a run on it must take that branch of ClearScreen, or it tests nothing new.
EGA_BIOS = {"cga": False, "hercules": False, "tandy": False, "pcjr": False}
# The text mode each machine starts in: the Hercules card's monochrome one,
# else the 80-column colour one.
MONOCHROME_MODE, COLOUR_MODE = 7, 3
START_MODE = {"hercules": MONOCHROME_MODE}
SKIPPED = 77


class RunError(Exception):
    pass


# ---- Scenarios and key scripts, read as the host tools read them ----------

def parse_table(text):
    words = text.split()
    if len(words) != 8 or any(not re.fullmatch(r"[0-9A-Fa-f]{2}", w) for w in words):
        return None
    return bytes(int(w, 16) for w in words)


def load_scenarios(path):
    """{name: (table, keys, mode)}; mode None when the line gives none."""
    scenarios = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            stripped = line.strip(" \t\r\n")
            if not stripped or stripped.startswith("#"):
                continue
            parts = line.rstrip("\r\n").split("|", 3)
            if len(parts) not in (3, 4):
                raise RunError(f"{path}:{number}: expected: name | table | keys [| mode]")
            table = parse_table(parts[1])
            if table is None:
                raise RunError(f"{path}:{number}: the table needs 8 hex bytes")
            mode = parts[3].strip(" \t\r") if len(parts) == 4 else None
            if mode is not None and not re.fullmatch(r"[0-9A-Fa-f]{2}", mode):
                raise RunError(f"{path}:{number}: the mode is two hex digits")
            scenarios[parts[0].strip(" \t")] = (table, parts[2].strip(" \t\r"), mode and int(mode, 16))
    return scenarios


NAMED_KEYS = {
    "Enter": (False, 13), "Esc": (False, 27), "Space": (False, 32), "Tab": (False, 9),
    "Backspace": (False, 8),
    "Up": (True, 0x48), "Down": (True, 0x50), "Left": (True, 0x4B), "Right": (True, 0x4D),
    "Home": (True, 0x47), "End": (True, 0x4F), "PgUp": (True, 0x49), "PgDn": (True, 0x51),
    "Ins": (True, 0x52), "Del": (True, 0x53),
    "F1": (True, 0x3B), "F2": (True, 0x3C), "F3": (True, 0x3D), "F4": (True, 0x3E),
    "F5": (True, 0x3F), "F6": (True, 0x40), "F7": (True, 0x41), "F8": (True, 0x42),
    "F9": (True, 0x43), "F10": (True, 0x44), "F11": (True, 0x85), "F12": (True, 0x86),
}


def word_to_key(word):
    """The bytes PollKey returns for one word, or None for an unknown word."""
    if len(word) == 1:
        return word
    name = word.decode("latin-1")
    if name in NAMED_KEYS:
        extended, code = NAMED_KEYS[name]
        return bytes([0, code]) if extended else bytes([code])
    if name[0] in "xe" and re.fullmatch(r"[0-9A-Fa-f]{2}", name[1:]):
        code = int(name[1:], 16)
        return bytes([0, code]) if name[0] == "e" else bytes([code])
    return None


# A break that DOS reports at a key poll, in the start-state table's key
# scripts (the harness's "key break"); not a key of the host's scripts.
BREAK = "Break"


def parse_key_script(script, breaks=False):
    """[(key bytes, typed ahead)], by the rules of tests/support/key_script.h;
    with breaks, the word Break gives (BREAK, False)."""
    keys = []
    in_burst = False
    # Bytes, split at the blanks a C++ stream skips, as the host parser does.
    for word in script.encode("utf-8").split():
        if word in (b"[", b"]"):
            if in_burst == (word == b"["):
                raise RunError(f"bad key script: unbalanced '{word.decode()}'")
            in_burst = word == b"["
            continue
        if breaks and word == BREAK.encode():
            if in_burst:
                raise RunError("bad key script: a break cannot be typed ahead")
            keys.append((BREAK, False))
            continue
        key = word_to_key(word)
        if key is None:
            raise RunError(f"bad key script: unknown key word '{word.decode('utf-8', 'replace')}'")
        keys.append((key, in_burst))
    if in_burst:
        raise RunError("bad key script: burst not closed")
    return keys


def idle_poll_limit():
    """The host test console's limit, so that both runs end at the same poll."""
    header = os.path.join(SOURCE_DIR, "tests", "support", "test_console.h")
    with open(header, encoding="utf-8") as f:
        found = re.search(r"IdlePollLimit\s*=\s*(\d+)", f.read())
    if not found:
        raise RunError(f"no IdlePollLimit in {header}")
    return int(found.group(1))


def job_text(table, keys, idle_limit, prefix=None, items=()):
    """The job file (tests/dos/harness/job.h); items are further lines of it,
    the start state's."""
    lines = [f"idle-limit {idle_limit}", "table " + " ".join(f"{b:02X}" for b in table)]
    if prefix is not None:
        lines.append(f"tail {len(prefix)} " + " ".join(f"{b:02X}" for b in prefix))
    lines += items
    for key, typed_ahead in keys:
        if key == BREAK:
            lines.append("key break")
            continue
        if key == b"\0":
            raise RunError("key byte 00 cannot be typed on DOS: it starts an extended key")
        arrival = "ahead" if typed_ahead else "wait"
        lines.append(f"key {arrival} " + " ".join(f"{b:02X}" for b in key))
    return "\r\n".join(lines) + "\r\n"


# ---- The dump, in the text form of tests/support/screen_dump.h ------------

# Code page 437 as the host shows it: glyphs for the control bytes too, and
# byte 0 as a blank. Bytes 20h to 7Eh and 80h up are Python's cp437.
CONTROL_GLYPHS = (
    "\u0020\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A\u266B\u263C"
    "\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC")
CP437 = [CONTROL_GLYPHS[b] if b < 0x20 else "\u2302" if b == 0x7F else bytes([b]).decode("cp437")
         for b in range(256)]
LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
ROWS, COLUMNS = 25, 80

# tests/dos/harness/dump.h: the fields, then each video state's, each
# UART's record and each interrupt state.
VIDEO_STATE_FORMAT = "8BII"
VIDEO_STATE_NAMES = ("mode columns page last_row cursor_row cursor_column cursor_start cursor_end "
                     "memory_sum page_zero_sum").split()
UART_REGISTERS = ("divisor_low divisor_high line_control interrupt_enable modem_control scratch "
                  "interrupt_id").split()
UART_RECORD_FORMAT = "H7B7B"
MAX_UARTS = 4
IRQ_VECTORS = 6            # 0Ah to 0Fh: IRQ 2 to 7
INTERRUPT_STATE_NAMES = ("master_mask slave_mask master_requests master_in_service slave_requests "
                         "slave_in_service").split()
INTERRUPT_STATE_FORMAT = "6B6I"
DUMP_FORMAT = ("<4s8000s8sBBHHBBBBHH" + 2 * VIDEO_STATE_FORMAT + "6H4B" + "B" + MAX_UARTS * UART_RECORD_FORMAT +
               2 * INTERRUPT_STATE_FORMAT + "BHH" + "B4HB" + "4s4s")
DUMP_NAMES = ("magic screen_rows table exit_code end_kind keys_used bells outcome exec_error ega_present "
              "read_only_write_error equipment_before equipment_after").split() + \
             [f"before_{n}" for n in VIDEO_STATE_NAMES] + [f"after_{n}" for n in VIDEO_STATE_NAMES] + \
             ("memory_asked memory_got child_segment start_stack_pointer load_stack_segment load_stack_pointer "
              "marker marker_mcb breaks breaks_returned uart_count").split() + \
             [f"uart{i}_{field}" for i in range(MAX_UARTS)
              for field in ["base"] + [f"{when}_{n}" for when in ("before", "after") for n in UART_REGISTERS]] + \
             [f"interrupts_{when}_{n}" for when in ("before", "after")
              for n in INTERRUPT_STATE_NAMES + [f"vector{i}" for i in range(IRQ_VECTORS)]] + \
             ("end_call_seen end_call_flags flags_after owner_irq owner_calls owner_passed owner_out_of_service "
              "owner_flags_changed owner_id_after timeouts_before timeouts_after").split()
DUMP_SIZE = struct.calcsize(DUMP_FORMAT)
SCREEN_BYTES = 4000        # rows 1 to 25
OUTCOMES = {0: "ended", 1: "keys ran out", 2: "EXEC failed", 3: "bad job",
            4: "the standard handles could not be redirected", 5: "the memory could not be arranged"}
MARKER_STATES = {0: "none", 1: "intact", 2: "changed"}
INTERRUPT_FLAG = 0x0200


def parse_dump(data):
    """The dump's fields by name; "before" and "after" are the video states,
    "screen" rows 1 to 25 of the page active at the end, "lower_rows" rows
    26 to 50, and the cursor and mode fields those after the run; "uarts"
    the UARTs' records ({"base", "before", "after"}, registers by name) and
    "interrupts" the interrupt controllers' states by "before" and
    "after"."""
    if len(data) != DUMP_SIZE or data[:4] != b"CTD3":
        raise RunError(f"DUMP.BIN is not a dump ({len(data)} bytes)")
    dump = dict(zip(DUMP_NAMES, struct.unpack(DUMP_FORMAT, data)))
    for when in ("before", "after"):
        dump[when] = {n: dump.pop(f"{when}_{n}") for n in VIDEO_STATE_NAMES}
    rows = dump.pop("screen_rows")
    dump["screen"], dump["lower_rows"] = rows[:SCREEN_BYTES], rows[SCREEN_BYTES:]
    for name in ("cursor_row", "cursor_column", "cursor_start", "cursor_end", "last_row"):
        dump[name] = dump["after"][name]
    dump["video_mode"], dump["columns"] = dump["after"]["mode"], dump["after"]["columns"]
    uarts = []
    for i in range(MAX_UARTS):
        record = {"base": dump.pop(f"uart{i}_base")}
        for when in ("before", "after"):
            record[when] = {n: dump.pop(f"uart{i}_{when}_{n}") for n in UART_REGISTERS}
        if i < dump["uart_count"]:
            uarts.append(record)
    dump["uarts"] = uarts
    dump["interrupts"] = {}
    for when in ("before", "after"):
        state = {n: dump.pop(f"interrupts_{when}_{n}") for n in INTERRUPT_STATE_NAMES}
        state["vectors"] = [dump.pop(f"interrupts_{when}_vector{i}") for i in range(IRQ_VECTORS)]
        dump["interrupts"][when] = state
    return dump


# tests/dos/harness/call_log.h: the child's INT 10h calls.
CALL_LOG_HEADER = "<4sIHHH"
CALL_LOG_HEADER_SIZE = struct.calcsize(CALL_LOG_HEADER)
CALL_SIZE = 8


def parse_call_log(data):
    """{"calls": the INT 10h calls made, "capacity", "overflowed", "log":
    [(ax, bx, cx, dx)] the ones logged, "segments": [[(ax, bx, cx, dx)]] the
    logged calls of each segment, "segment_starts": each one's first call}."""
    if data is None or len(data) < CALL_LOG_HEADER_SIZE or data[:4] != b"CTV1":
        raise RunError("CALLS.BIN is not a call log")
    _, calls, logged, capacity, segments = struct.unpack_from(CALL_LOG_HEADER, data)
    starts_end = CALL_LOG_HEADER_SIZE + 2 * segments
    if segments < 1 or logged != min(calls, capacity) or len(data) != starts_end + CALL_SIZE * logged:
        raise RunError(f"CALLS.BIN: {len(data)} bytes for {segments} segments and {logged} of {calls} calls")
    starts = list(struct.unpack_from(f"<{segments}H", data, CALL_LOG_HEADER_SIZE))
    # Past 65535 calls, the starts' low words no longer follow each other.
    if starts[0] != 0 or calls <= 0xFFFF and (any(b <= a for a, b in zip(starts, starts[1:])) or
                                              starts[-1] >= max(calls, 1)):
        raise RunError(f"CALLS.BIN: segments that do not follow each other: {starts}")
    log = [struct.unpack_from("<4H", data, starts_end + CALL_SIZE * i) for i in range(logged)]
    bounds = [min(start, logged) for start in starts] + [logged]
    return {"calls": calls, "capacity": capacity, "overflowed": calls > logged, "log": log,
            "segment_starts": starts, "segments": [log[a:b] for a, b in zip(bounds, bounds[1:])]}


# tests/dos/harness/trace_log.h: the child's instructions, counted.
TRACE_HEADER = "<4sHHB"
TRACE_HEADER_SIZE = struct.calcsize(TRACE_HEADER)


def parse_trace(data):
    """[{"instructions", "before_last_call", "histogram": {offset: times
    the trap came back there}, "beyond": those past the limit}] for each
    segment of keys, and whether a histogram word wrapped, as
    {"segments": [...], "overflow": bool}."""
    if len(data) < TRACE_HEADER_SIZE or data[:4] != b"CTT1":
        raise RunError("TRACE.BIN is not a trace")
    _, segments, limit, overflow = struct.unpack_from(TRACE_HEADER, data)
    counts_end = TRACE_HEADER_SIZE + 8 * segments
    words = limit + 1
    if len(data) != counts_end + 2 * words * segments:
        raise RunError(f"TRACE.BIN: {len(data)} bytes for {segments} segments")
    result = []
    for i in range(segments):
        instructions, before_last_call = struct.unpack_from("<II", data, TRACE_HEADER_SIZE + 8 * i)
        histogram = struct.unpack_from(f"<{words}H", data, counts_end + 2 * words * i)
        result.append({"instructions": instructions, "before_last_call": before_last_call,
                       "histogram": {offset: n for offset, n in enumerate(histogram[:limit]) if n},
                       "beyond": histogram[limit]})
    return {"segments": result, "overflow": bool(overflow)}


def format_screen(screen):
    out = ["screen:\n"]
    for r in range(ROWS):
        out.append("".join(CP437[screen[(r * COLUMNS + c) * 2]] for c in range(COLUMNS)) + "\n")
    letter_of = {}
    legend = []
    out.append("attributes:\n")
    for r in range(ROWS):
        line = []
        for c in range(COLUMNS):
            attribute = screen[(r * COLUMNS + c) * 2 + 1]
            if attribute not in letter_of:
                letter = LETTERS[len(letter_of)] if len(letter_of) < len(LETTERS) else "?"
                letter_of[attribute] = letter
                legend.append(f"{letter}={attribute:02X}")
            line.append(letter_of[attribute])
        out.append("".join(line) + "\n")
    out.append("legend: " + " ".join(legend) + "\n")
    return "".join(out)


def format_run(dump):
    hidden = "hidden" if dump["cursor_start"] & 0x20 else "shown"
    return (f"outcome: {OUTCOMES[dump['outcome']]}\n"
            "table:" + "".join(f" {b:02X}" for b in dump["table"]) + "\n"
            f"cursor: {dump['cursor_row'] + 1} {dump['cursor_column'] + 1} {hidden}\n"
            f"bells: {dump['bells']}\n" + format_screen(dump["screen"]))


def first_difference(expected, actual):
    want, got = expected.splitlines(), actual.splitlines()
    for i in range(max(len(want), len(got))):
        w = want[i] if i < len(want) else "<none>"
        g = got[i] if i < len(got) else "<none>"
        if w != g:
            column = next((c for c, (a, b) in enumerate(zip(w, g)) if a != b), min(len(w), len(g)))
            return f"line {i + 1}, character {column + 1}:\n  expected: {w}\n  actual:   {g}"
    return ""


# ---- The UARTs a run sets up ----------------------------------------------

# DOSBox's four ports and their numbers in its [serial] section.
STANDARD_BASES = (0x3F8, 0x2F8, 0x3E8, 0x2E8)
# What a run writes to each UART before the program starts: none of it is
# what DOSBox starts a UART with (divisor 000Ch, 8N1, modem control 0,
# scratch FFh), so a register the program changes and does not put back
# shows. The divisors are 1200, 2400, 4800 and 300 baud, the last one with
# a high byte; the line controls 7E1, 8N2, 8O1 and 8 bits with stick
# parity and 2 stop bits; DTR, DTR and RTS, RTS, DTR; no interrupt enabled;
# FIFOs off.
DEFAULT_UART_REGISTERS = {
    0x3F8: dict(divisor=0x0060, lcr=0x1A, mcr=0x01, ier=0x00, scratch=0x5A, fcr=0x00),
    0x2F8: dict(divisor=0x0030, lcr=0x07, mcr=0x03, ier=0x00, scratch=0xA5, fcr=0x00),
    0x3E8: dict(divisor=0x0018, lcr=0x0B, mcr=0x02, ier=0x00, scratch=0x3C, fcr=0x00),
    0x2E8: dict(divisor=0x0180, lcr=0x3F, mcr=0x01, ier=0x00, scratch=0xC3, fcr=0x00),
}
# A 16550A's interrupt identification with nothing pending: 01h, and C1h
# once its FIFOs are on (FIFO control bit 0). With the transmitter
# interrupt enabled the harness does not read it (reading would clear the
# request a driver waits for) and records FFh.
NO_INTERRUPT, FIFOS_ON, NOT_READ = 0x01, 0xC0, 0xFF
TRANSMITTER_EMPTY_ENABLE = 0x02


class UartSetup:
    """One UART a run writes before the program starts (the job's uart
    item), and whether DOSBox has one at that base: with none, every read
    there gives FFh."""

    def __init__(self, base, present, **registers):
        self.base, self.present = base, present
        self.registers = dict(DEFAULT_UART_REGISTERS[base], **registers)

    def item(self):
        r = self.registers
        return (f"uart {self.base:X} {r['divisor']:04X} {r['lcr']:02X} {r['mcr']:02X} {r['ier']:02X} "
                f"{r['scratch']:02X} {r['fcr']:02X}")

    def expected(self):
        """The registers as the harness must read them back before the run."""
        if not self.present:
            return {name: 0xFF for name in UART_REGISTERS}
        r = self.registers
        return {"divisor_low": r["divisor"] & 0xFF, "divisor_high": r["divisor"] >> 8, "line_control": r["lcr"],
                "interrupt_enable": r["ier"], "modem_control": r["mcr"], "scratch": r["scratch"],
                "interrupt_id": NOT_READ if r["ier"] & TRANSMITTER_EMPTY_ENABLE
                else NO_INTERRUPT | (FIFOS_ON if r["fcr"] & 1 else 0)}


# DOSBox's own [serial] section: a UART at COM1 and at COM2.
DOSBOX_DEFAULT_UARTS = (UartSetup(0x3F8, True), UartSetup(0x2F8, True))


def uart_setup_problems(dump, uarts):
    """Where the UARTs the run set up were not there as set before the
    program started: DOSBox's ports, or the harness, are not what the run
    takes them to be."""
    if [u["base"] for u in dump["uarts"]] != [u.base for u in uarts]:
        return [f"the harness set up UARTs at {[hex(u['base']) for u in dump['uarts']]}, not at "
                f"{[hex(u.base) for u in uarts]}"]
    problems = []
    for setup, record in zip(uarts, dump["uarts"]):
        if record["before"] != setup.expected():
            what = "a UART as set" if setup.present else "nothing"
            problems.append(f"before the run, {what} was to answer at {setup.base:X}; read "
                            f"{uart_registers_text(record['before'])}")
    return problems


# ---- One DOSBox run --------------------------------------------------------

def dosbox_config(folder, machine, cycles, serial=None, program="HARNESS.COM"):
    """The configuration that runs PROGRAM from C:, the folder; serial, the
    lines of a [serial] section (DOSBox's own without)."""
    serial_section = "".join(f"{line}\n" for line in ["[serial]"] + list(serial)) if serial else ""
    # waitonerror off: an error must end DOSBox, not wait for a key.
    return f"""[sdl]
fullscreen=false
output=surface
waitonerror=false
autolock=false
[dosbox]
machine={machine}
memsize=16
[cpu]
core=normal
cputype=386
cycles=fixed {cycles}
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
mididevice=none
[ipx]
ipx=false
{serial_section}[autoexec]
@echo off
mount c "{folder}"
c:
{program}
exit
"""


def read_dos_file(folder, name):
    """A file the run wrote (DOS may have upper-cased its name)."""
    path = next((os.path.join(folder, n) for n in os.listdir(folder) if n.upper() == name), None)
    if path is None:
        return None
    with open(path, "rb") as f:
        return f.read()


def dosbox_run(options, program, copies, files, results, machine=DEFAULT_MACHINE, serial=None):
    """Runs PROGRAM from C: in one headless DOSBox, C: being a fresh folder
    that holds copies (name to the path of the file) and files (name to
    bytes), with the lines of a [serial] section; returns the files of
    results as the run left them (name to bytes, None for one it did not
    write), DOSBox's exit status and its own output."""
    folder = tempfile.mkdtemp(prefix="comtab-dosbox-")
    try:
        for name, path in copies.items():
            shutil.copy(path, os.path.join(folder, name))
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        config = os.path.join(folder, "dosbox.conf")
        with open(config, "w") as f:
            f.write(dosbox_config(folder, machine, options.cycles, serial, program))
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=folder)
        try:
            done = subprocess.run([options.dosbox, "-conf", config], cwd=folder, env=env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, timeout=options.timeout)
        except subprocess.TimeoutExpired:
            raise RunError(f"DOSBox did not finish within {options.timeout} s")
        found = {name: read_dos_file(folder, name) for name in results}
    finally:
        if options.keep:
            print(f"kept {folder}", file=sys.stderr)
        else:
            shutil.rmtree(folder, ignore_errors=True)
    return found, done.returncode, done.stdout.decode("utf-8", "replace")


def dosbox_dump(options, job, machine, files=None, serial=None):
    """Runs one job file in DOSBox, with further files beside it (name to
    bytes) and the lines of a [serial] section; returns the parsed dump, with the program's standard output and
    error as "stdout" and "stderr", whatever the run came to."""
    copies = {"COMTAB.COM": options.program, "HARNESS.COM": os.path.join(options.dos_dir, "HARNESS.COM")}
    found, status, log = dosbox_run(options, "HARNESS.COM", copies, {"JOB.TXT": job.encode(), **(files or {})},
                                    ("DUMP.BIN", "CALLS.BIN", "OUT.TXT", "ERR.TXT", "TRACE.BIN"), machine, serial)
    if "is not a valid value" in log:
        raise RunError("DOSBox refused the configuration:\n" + log)
    if found["DUMP.BIN"] is None:
        raise RunError(f"no DUMP.BIN (DOSBox exit status {status}):\n{log}")
    dump = parse_dump(found["DUMP.BIN"])
    dump["video_calls"] = parse_call_log(found["CALLS.BIN"])
    dump["trace"] = parse_trace(found["TRACE.BIN"]) if found["TRACE.BIN"] is not None else None
    dump["stdout"] = found["OUT.TXT"]
    dump["stderr"] = found["ERR.TXT"]
    return dump


def run_in_dosbox(options, table, keys, machine, prefix=None, idle_limit=None, uarts=(), items=()):
    """Runs one job, with those UARTs set up (UartSetup, at the DOSBox
    configuration's own ports) and those further job items; returns the
    parsed dump, as dosbox_dump does, once the harness and the program have
    come to an end that can be compared, and the child has left the machine
    as it found it."""
    dump = dosbox_dump(options, job_text(table, keys, options.idle_limit if idle_limit is None else idle_limit,
                                         prefix, [uart.item() for uart in uarts] + list(items)), machine)
    if dump["outcome"] not in (0, 1):
        detail = f", DOS error {dump['exec_error']}" if dump["outcome"] == 2 else ""
        raise RunError(f"harness: {OUTCOMES.get(dump['outcome'], 'unknown outcome')}{detail}")
    if dump["end_kind"] != 0:
        raise RunError(end_kind_problem(dump))
    if dump["equipment_before"] != dump["equipment_after"]:
        raise RunError(f"the equipment word changed from {dump['equipment_before']:04X} "
                       f"to {dump['equipment_after']:04X}")
    if dump["timeouts_before"] != dump["timeouts_after"]:
        raise RunError(f"the INT 14h timeouts changed from {dump['timeouts_before'].hex(' ').upper()} "
                       f"to {dump['timeouts_after'].hex(' ').upper()}")
    problems = uart_setup_problems(dump, uarts) + machine_problems(dump)
    if problems:
        raise RunError("; ".join(problems))
    return dump


def end_kind_problem(dump):
    if dump["end_kind"] == 1:
        return "a break ended COMTAB.COM, as DOS ends a program that leaves breaks to DOS"
    return f"COMTAB.COM ended abnormally (kind {dump['end_kind']})"


def uart_registers_text(registers):
    """A UART's registers as the dump has them, for a message."""
    divisor = registers["divisor_high"] << 8 | registers["divisor_low"]
    return (f"divisor {divisor:04X}, LCR {registers['line_control']:02X}, IER {registers['interrupt_enable']:02X}, "
            f"MCR {registers['modem_control']:02X}, scratch {registers['scratch']:02X}, "
            f"IIR {registers['interrupt_id']:02X}")


def machine_problems(dump):
    """What the child left otherwise than it found it, whatever the run: a
    UART register, an interrupt controller's mask, a vector of IRQ 2 to 7;
    or interrupts disabled at its end."""
    problems = []
    for uart in dump["uarts"]:
        changed = [name for name in UART_REGISTERS if uart["before"][name] != uart["after"][name]]
        if changed:
            problems.append(f"the UART at {uart['base']:X} changed ({', '.join(changed)}): "
                            f"{uart_registers_text(uart['before'])} before; {uart_registers_text(uart['after'])} after")
    before, after = dump["interrupts"]["before"], dump["interrupts"]["after"]
    for name, port in (("master_mask", "21h"), ("slave_mask", "A1h")):
        if before[name] != after[name]:
            problems.append(f"the interrupt mask at port {port} changed from {before[name]:02X} to {after[name]:02X}")
    for i, (was, now) in enumerate(zip(before["vectors"], after["vectors"])):
        if was != now:
            problems.append(f"vector {0x0A + i:02X}h (IRQ {2 + i}) changed from {was >> 16:04X}:{was & 0xFFFF:04X} "
                            f"to {now >> 16:04X}:{now & 0xFFFF:04X}")
    if dump["end_call_seen"] and not dump["end_call_flags"] & INTERRUPT_FLAG:
        problems.append(f"COMTAB.COM ended with interrupts disabled (FLAGS {dump['end_call_flags']:04X})")
    return problems


def emulated_dump(options, table, keys_text, mode):
    """comtab_emulate's dump, the emulated screen in that video mode."""
    done = subprocess.run([options.emulate, "--mode", f"{mode:02X}", " ".join(f"{b:02X}" for b in table), keys_text],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=options.timeout)
    if done.returncode != 0:
        raise RunError(f"comtab_emulate failed: {done.stderr.decode(errors='replace')}")
    return done.stdout.decode("utf-8")


def parse_run_name(run_name):
    """(scenario name, machine, mode asked or None) of NAME[@MACHINE][:MODE]."""
    found = re.fullmatch(r"([^@:]+)(?:@([^@:]+))?(?::([0-9A-Fa-f]{2}))?", run_name)
    if not found:
        raise RunError("a run is named NAME[@MACHINE][:MODE]")
    return found.group(1), found.group(2) or DEFAULT_MACHINE, found.group(3) and int(found.group(3), 16)


def run_one(options, scenarios, run_name):
    """Returns (passed, report line)."""
    started = time.monotonic()
    try:
        name, machine, mode = parse_run_name(run_name)
        if name not in scenarios:
            raise RunError("no such scenario")
        table, keys_text, scenario_mode = scenarios[name]
        asked = mode if mode is not None else scenario_mode
        items = [] if asked is None else [f"mode {asked:02X}"]
        mode = START_MODE.get(machine, COLOUR_MODE) if asked is None else asked
        keys = parse_key_script(keys_text)
        dump = run_in_dosbox(options, table, keys, machine, items=items)
        if dump["before"]["mode"] & 0x7F != mode:
            raise RunError(f"the program found mode {dump['before']['mode']:02X}, not {mode:02X}")
        if dump["exit_code"] != 0:
            raise RunError(f"COMTAB.COM ended with code {dump['exit_code']}")
        if dump["stdout"] or dump["stderr"]:
            raise RunError(f"the full-screen program wrote to its standard handles: "
                           f"{dump['stdout']!r} {dump['stderr']!r}")
        if bool(dump["ega_present"]) != EGA_BIOS.get(machine, True):
            raise RunError(f"the {machine} BIOS {'answered' if dump['ega_present'] else 'ignored'} "
                           "the EGA information request")
        prefixes = key_script_before_waits(keys_text)
        wait_screen = (lambda waits: emulated_dump(options, table, prefixes[waits], mode)) if options.check else None
        problems = call_log_problems(dump, keys, wait_screen)
        if problems:
            raise RunError("; ".join(problems))
        text = format_run(dump)
        if options.out:
            with open(os.path.join(options.out, run_name + ".txt"), "w", encoding="utf-8") as f:
                f.write(text)
            with open(os.path.join(options.out, run_name + ".screen"), "wb") as f:
                f.write(dump["screen"])
        facts = (f"{time.monotonic() - started:.1f} s, keys {dump['keys_used']}/{len(keys)}, "
                 f"EGA BIOS {'yes' if dump['ega_present'] else 'no'}, mode {mode:02X}")
        if options.check:
            difference = first_difference(emulated_dump(options, table, keys_text, mode), text)
            if difference:
                return False, f"FAIL {run_name} ({facts}): the DOS dump differs from the emulated one at {difference}"
        return True, f"{'PASS' if options.check else 'done'} {run_name} ({facts})"
    except (RunError, OSError, subprocess.SubprocessError) as error:
        return False, f"FAIL {run_name}: {error}"


# ---- The call log, against the screen and the keys ------------------------

class TextPages:
    """The text pages as the child's INT 10h calls leave them, replayed from
    the log by what each function does on an IBM PC BIOS, on 80 columns and
    `rows` rows; a cell no call wrote is None. Only the functions the
    program could use in a text mode are known: any other makes the replay
    refuse, since what it did to the screen cannot be told."""

    PAGES = 8

    def __init__(self, rows, page):
        self.rows, self.active = rows, page
        self.cells = [[None] * (rows * COLUMNS) for _ in range(self.PAGES)]
        self.cursors = [None] * self.PAGES   # (row, column) once known
        # Whether every cell of the page's first 25 rows was written by the
        # log, by one clear of the whole page or by runs, with no teletype
        # scroll since: then the program's own copy knows every cell, and
        # needs no AH=08h. (A clear on a colour card writes its blanks as
        # runs around what is drawn after it.) written: those cells since
        # the last scroll.
        self.cleared = [False] * self.PAGES
        self.written = [set() for _ in range(self.PAGES)]

    def cursor(self, page):
        if self.cursors[page] is None:
            raise RunError(f"the log writes at page {page}'s cursor before placing it")
        return self.cursors[page]

    def scroll_up(self, page, top, left, bottom, right, lines, attribute):
        """AH=06h: lines 0 blanks the window."""
        bottom, right = min(bottom, self.rows - 1), min(right, COLUMNS - 1)
        if top > bottom or left > right:
            return
        height = bottom - top + 1
        if lines == 0 or lines > height:
            lines = height
        cells = self.cells[page]
        for row in range(top, bottom + 1):
            source = row + lines
            for column in range(left, right + 1):
                cells[row * COLUMNS + column] = (cells[source * COLUMNS + column] if source <= bottom
                                                 else (0x20, attribute))

    def teletype(self, page, character):
        row, column = self.cursor(page)
        cells = self.cells[page]
        if character == 0x07:
            return
        if character == 0x08:
            column = max(column - 1, 0)
        elif character == 0x0D:
            column = 0
        elif character == 0x0A:
            row += 1
        else:
            old = cells[row * COLUMNS + column]
            if old is None:
                raise RunError(f"the log's teletype keeps the attribute of a cell no call wrote ({row}, {column})")
            cells[row * COLUMNS + column] = (character, old[1])
            column += 1
            if column == COLUMNS:
                row, column = row + 1, 0
        if row == self.rows:
            # The line scrolled in takes the attribute at the cursor.
            below = cells[(row - 1) * COLUMNS + column]
            if below is None:
                raise RunError("the log's teletype scrolls in a line from a cell no call wrote")
            self.scroll_up(page, 0, 0, self.rows - 1, COLUMNS - 1, 1, below[1])
            self.cleared[page] = False
            self.written[page] = set()
            row -= 1
        self.cursors[page] = (row, column)

    def call(self, ax, bx, cx, dx):
        function, al, bh, bl = ax >> 8, ax & 0xFF, bx >> 8, bx & 0xFF
        page = bh % self.PAGES
        if function in (0x01, 0x03, 0x08, 0x0F, 0x12):
            return                          # reads, the cursor's shape, the EGA request
        if function == 0x02:
            self.cursors[page] = (dx >> 8, dx & 0xFF)
        elif function == 0x05:
            self.active = al % self.PAGES
        elif function == 0x06:
            self.scroll_up(self.active, cx >> 8, cx & 0xFF, dx >> 8, dx & 0xFF, al, bh)
            self.cleared[self.active] = al == 0 and cx == 0 and dx >> 8 >= self.rows - 1 and dx & 0xFF >= COLUMNS - 1
            self.written[self.active] = set(range(ROWS * COLUMNS)) if self.cleared[self.active] else set()
        elif function in (0x09, 0x0A):
            row, column = self.cursor(page)
            cells = self.cells[page]
            start = row * COLUMNS + column
            if function == 0x09:
                self.written[page].update(range(start, min(start + cx, ROWS * COLUMNS)))
                self.cleared[page] = self.cleared[page] or len(self.written[page]) == ROWS * COLUMNS
            for i in range(start, min(start + cx, len(cells))):
                attribute = bl if function == 0x09 else (cells[i] or (None, None))[1]
                if attribute is None:
                    raise RunError("the log's AH=0Ah keeps the attribute of a cell no call wrote")
                cells[i] = (al, attribute)
        elif function == 0x0E:
            self.teletype(page, al)
        else:
            raise RunError(f"the log holds INT 10h AH={function:02X}h, which the replay does not know")


def key_script_before_waits(script):
    """The script's first words up to each key it gives at a wait: [the
    script of no keys, of the first key at a wait and the keys typed ahead
    before it, ...]; the words as split by parse_key_script."""
    words, prefixes, in_burst = script.split(), [""], False
    for i, word in enumerate(words):
        if word in ("[", "]"):
            in_burst = word == "["
        elif not in_burst:
            prefixes.append(" ".join(words[:i + 1]))
    return prefixes


def replayed_run_text(pages, shape, bells):
    """The cursor, bells and screen lines of format_run, for the replay."""
    row, column = pages.cursors[pages.active] or (0, 0)
    cells = pages.cells[pages.active][:ROWS * COLUMNS]
    screen = b"".join(bytes(cell) if cell is not None else b"??" for cell in cells)
    return (f"cursor: {row + 1} {column + 1} {'hidden' if shape & 0x2000 else 'shown'}\n"
            f"bells: {bells}\n" + format_screen(screen))


def run_text_from_cursor(text):
    return text[text.index("cursor:"):] if "cursor:" in text else text


# The console's rows and columns that its runs of cells never reach, 0-based:
# there every byte goes through the teletype.
TELETYPE_ROW, TELETYPE_COLUMN = 24, 79
LONGEST_RUN = 79


def slow_call_problem(call, pages, monochrome, reads_allowed=False):
    """A call that draws what the console draws by a cheaper one on an XT: a
    printable byte through the teletype (AH=0Eh) where a run of cells could
    take it, a window scroll (AH=06h) where the clear writes cells (every
    mode but 7, whose BIOS does not wait for the retrace), and the cell
    write of a whole screen in mode 7, where the scroll clears faster; or
    one it need not make at all: a cell read (AH=08h) on a page that the
    log cleared whole and never scrolled, which the console's own copy
    answers (unless reads_allowed, for a run that reads cells itself). The
    screen comes out the same either way; only the call log shows it."""
    ax, _, cx, _ = call
    function, character = ax >> 8, ax & 0xFF
    if function == 0x08 and not reads_allowed and pages.cleared[pages.active]:
        return "a cell read through the BIOS of a page the console cleared and never scrolled: its copy knows it"
    if function == 0x0E and character >= 0x20:
        row, column = pages.cursor(pages.active)
        if row < TELETYPE_ROW and column < TELETYPE_COLUMN:
            return f"{character:02X} went through the teletype at row {row + 1}, column {column + 1}, not in a run"
    if function == 0x06 and not monochrome:
        return "a window scroll cleared the screen outside mode 7"
    if function == 0x09 and cx > LONGEST_RUN and monochrome:
        return f"a cell write of {cx} cells cleared the screen in mode 7"
    return ""


def call_log_problems(dump, keys, wait_screen=None, reads_allowed=False):
    """What shows the call log wrong: no calls, an overflow; bells that are
    not the dump's; a segment other than one for each key the child took at
    a wait and one more (the first screen, and after each key what it
    brought: the next wait's screen, or the end); a call that only slows an
    XT (slow_call_problem); a replay of the calls that
    does not give the screen and cursor the dump read from video memory.
    keys are the run's [(key, typed ahead)]. With wait_screen, a function
    that gives format_run's text for the screen at the wait after the first
    n keys taken at a wait, the replay up to the end of each segment but the
    last must also give that wait's cursor, bells and screen."""
    log = dump["video_calls"]
    if not log["log"]:
        return ["the call log is empty"]
    if log["overflowed"]:
        return [f"the call log overflowed: {log['calls']} calls, room for {log['capacity']}"]
    problems = []
    bells = sum(1 for ax, _, _, _ in log["log"] if ax == 0x0E07)
    if bells != dump["bells"]:
        problems.append(f"the call log has {bells} bells, the dump {dump['bells']}")
    at_waits = sum(1 for _, typed_ahead in keys[:dump["keys_used"]] if not typed_ahead)
    if len(log["segments"]) != at_waits + 1:
        problems.append(f"the call log has {len(log['segments'])} segments for {at_waits} keys taken at a wait")
    if any(not segment for segment in log["segments"]):
        problems.append(f"the call log has an empty segment: it starts at calls {log['segment_starts']}")
    if problems:
        return problems
    rows = dump["after"]["last_row"] + 1 if dump["ega_present"] else ROWS
    pages = TextPages(rows, dump["before"]["page"])
    # Where the child found the cursor, which it may read (AH=03h gives
    # what the log cannot hold).
    pages.cursors[pages.active] = (dump["before"]["cursor_row"], dump["before"]["cursor_column"])
    shape = dump["before"]["cursor_start"] << 8 | dump["before"]["cursor_end"]
    monochrome = dump["before"]["mode"] & 0x7F == MONOCHROME_MODE
    bells = 0
    for number, segment in enumerate(log["segments"]):
        for call in segment:
            slow = slow_call_problem(call, pages, monochrome, reads_allowed)
            if slow:
                return [f"the call log's call {call[0]:04X} {call[1]:04X} {call[2]:04X} {call[3]:04X}: {slow}"]
            pages.call(*call)
            function = call[0] >> 8
            bells += call[0] == 0x0E07
            shape = call[2] if function == 0x01 else shape
        if wait_screen is None or number == len(log["segments"]) - 1:
            continue
        expected = run_text_from_cursor(wait_screen(number))
        difference = first_difference(expected, replayed_run_text(pages, shape, bells))
        if difference:
            return [f"replaying the call log up to the wait after {number} keys differs from the emulated "
                    f"screen at {difference}"]
    if pages.active != dump["after"]["page"]:
        return [f"the call log leaves page {pages.active} active, the dump page {dump['after']['page']}"]
    screen = dump["screen"] + dump["lower_rows"]
    for i, cell in enumerate(pages.cells[pages.active]):
        if cell is None or bytes(cell) != screen[2 * i:2 * i + 2]:
            shown = "nothing" if cell is None else f"{cell[0]:02X} in {cell[1]:02X}"
            return [f"replaying the call log gives {shown} at row {i // COLUMNS + 1}, column "
                    f"{i % COLUMNS + 1}; the screen holds {screen[2 * i]:02X} in {screen[2 * i + 1]:02X}"]
    cursor = (dump["cursor_row"], dump["cursor_column"])
    if pages.cursors[pages.active] != cursor:
        return [f"replaying the call log puts the cursor at {pages.cursors[pages.active]}, "
                f"the dump at {cursor} (0-based)"]
    if shape != dump["after"]["cursor_start"] << 8 | dump["after"]["cursor_end"]:
        return [f"replaying the call log leaves the cursor shape {shape:04X}, the dump "
                f"{dump['after']['cursor_start']:02X}{dump['after']['cursor_end']:02X}"]
    return []


# ---- Command lines: the DOS program's output against the host's ----------

PREFIX_SIZE = 128          # offsets 80h to FFh of the program segment prefix
SURVEY_TITLE = "BIOS Address of COM Port(s)"
# Few empty polls: a command line must never wait for a key, and the
# full-screen program is ended soon after its first wait.
COMMAND_IDLE_LIMIT = 30


def unescape(text):
    out = bytearray()
    i = 0
    while i < len(text):
        if text[i] != "\\":
            out += text[i].encode("latin-1")
            i += 1
        elif text[i + 1:i + 2] == "t":
            out.append(9)
            i += 2
        elif text[i + 1:i + 2] == "x" and re.fullmatch(r"[0-9A-Fa-f]{2}", text[i + 2:i + 4]):
            out.append(int(text[i + 2:i + 4], 16))
            i += 4
        elif text[i + 1:i + 2] == "\\":
            out.append(0x5C)
            i += 2
        else:
            raise RunError(f"bad escape in {text!r}")
    return bytes(out)


def prefix_of(tail):
    """The 128 prefix bytes for one tail field of the command-line table."""
    words = tail.split(" ", 2)
    if words[0] == "noise" and len(words) == 3:
        generator = random.Random(int(words[1]))
        body = bytes(generator.choice([b for b in range(256) if b != 0x0D]) for _ in range(PREFIX_SIZE - 1))
        return bytes([int(words[2])]) + body
    if words[0] == "padded" and len(words) == 3:
        text = unescape(words[2])
        return bytes([int(words[1])]) + text + b" " * (PREFIX_SIZE - 1 - len(text))
    text = unescape(tail)
    if len(text) > PREFIX_SIZE - 2:
        raise RunError(f"a tail of {len(text)} bytes leaves no room for its CR")
    prefix = bytes([len(text)]) + text + b"\r"
    return prefix + bytes(PREFIX_SIZE - len(prefix))


def load_command_lines(path):
    cases = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if not line.strip() or line.startswith("#"):
                continue
            parts = [part.strip(" ") for part in line.rstrip("\r\n").split("|", 2)]
            table = parse_table(parts[1]) if len(parts) == 3 else None
            if table is None:
                raise RunError(f"{path}:{number}: expected: name | 8 hex bytes | tail")
            cases[parts[0]] = (table, prefix_of(parts[2]))
    return cases


def host_command_run(options, table, prefix):
    """comtab_command's report: None for the full-screen program, else a dict."""
    done = subprocess.run([options.command_tool, " ".join(f"{b:02X}" for b in table), prefix.hex()],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=options.timeout)
    if done.returncode != 0:
        raise RunError(f"comtab_command failed: {done.stderr.decode(errors='replace')}")
    report = done.stdout.decode("ascii").splitlines()
    if report == ["full-screen"]:
        return None
    fields = {line.split(" ", 1)[0]: line.split(" ", 1)[1] if " " in line else "" for line in report}
    return {"status": int(fields["status"]), "table": bytes.fromhex(fields["table"]),
            "stdout": bytes.fromhex(fields["stdout"]), "stderr": bytes.fromhex(fields["stderr"])}


def command_difference(host, dump):
    """What the DOS run got wrong, or an empty text."""
    out, err = dump["stdout"], dump["stderr"]
    if out is None or err is None:
        return "no OUT.TXT or ERR.TXT"
    if host is None:
        screen = "".join(CP437[b] for b in dump["screen"][::2])
        if dump["outcome"] != 1 or out or err or SURVEY_TITLE not in screen:
            return (f"expected the full-screen program waiting at its survey; got outcome "
                    f"{OUTCOMES[dump['outcome']]}, stdout {out!r}, stderr {err!r}")
        return ""
    problems = []
    if dump["outcome"] != 0:
        problems.append(f"outcome {OUTCOMES[dump['outcome']]}")
    if dump["exit_code"] != host["status"]:
        problems.append(f"ERRORLEVEL {dump['exit_code']}, host {host['status']}")
    if dump["table"] != host["table"]:
        problems.append(f"table {dump['table'].hex(' ')}, host {host['table'].hex(' ')}")
    for name, got in (("stdout", out), ("stderr", err)):
        if got != host[name].replace(b"\n", b"\r\n"):
            problems.append(f"{name} {got!r}, host {host[name]!r} (LF to be CR LF)")
    return "; ".join(problems)


def run_command_case(options, cases, name):
    started = time.monotonic()
    label = name
    try:
        table, prefix = cases[name]
        host = host_command_run(options, table, prefix)
        dump = run_in_dosbox(options, table, [], DEFAULT_MACHINE, prefix, COMMAND_IDLE_LIMIT, DOSBOX_DEFAULT_UARTS)
        difference = command_difference(host, dump)
        facts = f"{time.monotonic() - started:.1f} s, ERRORLEVEL {dump['exit_code']}"
        if difference:
            return False, f"FAIL {label} ({facts}): {difference}"
        return True, f"PASS {label} ({facts})"
    except (RunError, OSError, subprocess.SubprocessError) as error:
        return False, f"FAIL {label}: {error}"


# ---- Start states: the PC as COMTAB.COM may find it -----------------------

HOST_TABLE = bytes.fromhex("F803F80200000000")   # the host build's start table
STDIN_FILE = b"y\r\n"                            # IN.TXT, for "stdin file"
# The items of the table that go to the job file as they are (job.h).
JOB_ITEMS = {"sp", "mode", "rows", "page", "stdin", "stdout", "break-at-write"}


def dosbox_smallest_com_block(program):
    """The fewest paragraphs DOSBox loads a .COM into, found by experiment
    (the row memory-below-dosbox-min keeps it true): with less than 64 KB
    free it asks for the file's size plus 16 bytes, in whole paragraphs
    rounded down, and 32 paragraphs more."""
    return ((os.path.getsize(program) + 16) >> 4) + 32


def program_end(map_path):
    """ProgramEnd from the linker's map: the bytes from the start of the
    program's segment that it needs (file, zeroed data, its own stack). The
    g++ map gives __program_end as an address in the segment; the Open
    Watcom map gives ProgramEnd as segment:offset, counted here from
    DGROUP's start."""
    try:
        with open(map_path, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError as error:
        raise RunError(f"no map for ProgramEnd: {error}")
    found = re.search(r"^\s*0x([0-9A-Fa-f]+)\s+__program_end\b", text, re.M)
    if found:
        return int(found.group(1), 16)
    found = re.search(r"^([0-9A-Fa-f]{4}):([0-9A-Fa-f]{4})[*+]?\s+_?ProgramEnd_?\s*$", text, re.M)
    group = re.search(r"^DGROUP\s+([0-9A-Fa-f]{4}):([0-9A-Fa-f]{4})\s", text, re.M)
    if found and group:
        linear = int(found.group(1), 16) * 16 + int(found.group(2), 16)
        return linear - (int(group.group(1), 16) * 16 + int(group.group(2), 16))
    raise RunError(f"{map_path} names neither __program_end nor ProgramEnd (in DGROUP)")


def block_size(text, options):
    """Paragraphs for "memory": a number, or need or dosbox-min with +N or -N."""
    found = re.fullmatch(r"(\d+|need|dosbox-min)([+-]\d+)?", text)
    if not found:
        raise RunError(f"bad memory size {text!r}")
    base = found.group(1)
    if base == "need":
        size = -(-program_end(options.map) // 16)
    elif base == "dosbox-min":
        size = dosbox_smallest_com_block(options.program)
    else:
        size = int(base)
    return size + int(found.group(2) or 0)


def load_start_states(path):
    """({message name: text}, [(name, [(item, rest)], [check])])."""
    messages, rows = {}, []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            if line.startswith("message "):
                words = line.split(None, 2)
                if len(words) != 3:
                    raise RunError(f"{path}:{number}: expected: message NAME TEXT")
                messages[words[1]] = words[2]
                continue
            fields = [field.strip() for field in line.split("|")]
            if len(fields) != 3 or not fields[0]:
                raise RunError(f"{path}:{number}: expected: name | start state | what must hold")
            items = [tuple((item.strip() + " ").split(" ", 1)) for item in fields[1].split(";") if item.strip()]
            rows.append((fields[0], [(word, rest.strip()) for word, rest in items], fields[2].split()))
    return messages, rows


class StartState:
    """One row's start state, read from its items."""

    def __init__(self, items, options):
        self.table, self.keys_text, self.prefix, self.machine = HOST_TABLE, "", None, DEFAULT_MACHINE
        self.job_items, self.files, self.memory, self.asked = [], {}, 0, {}
        for word, rest in items:
            if word == "table":
                self.table = parse_table(rest)
                if self.table is None:
                    raise RunError(f"bad table {rest!r}")
            elif word == "keys":
                self.keys_text = rest
            elif word == "tail":
                self.prefix = prefix_of(rest)
            elif word == "machine":
                self.machine = rest
            elif word == "memory":
                self.memory = block_size(rest, options)
                self.job_items.append(f"memory {self.memory}")
            elif word == "litter":
                # From the end of the file, where the program's .bss starts.
                self.job_items.append(f"litter {0x100 + os.path.getsize(options.program):X}")
            elif word in JOB_ITEMS:
                self.job_items.append(f"{word} {rest}".strip())
                self.asked[word] = rest
                if word == "stdin" and rest == "file":
                    self.files["IN.TXT"] = STDIN_FILE
            else:
                raise RunError(f"unknown start state item {word!r}")
        self.keys = parse_key_script(self.keys_text, breaks=True)

    def job(self, idle_limit):
        return job_text(self.table, self.keys, idle_limit, self.prefix, self.job_items)


def harness_problems(state, dump, checks):
    """What keeps the run from being the one the row asks for: the harness's
    and DOSBox's side, whatever the program does."""
    refusal = next((c for c in checks if c.startswith("exec-error=")), None)
    if refusal:
        wanted = int(refusal.split("=", 1)[1])
        if dump["outcome"] != 2 or dump["exec_error"] != wanted:
            return [f"expected EXEC to fail with DOS error {wanted}; got outcome {OUTCOMES[dump['outcome']]}, "
                    f"DOS error {dump['exec_error']}"]
        return []
    if dump["outcome"] == 2:
        return [f"EXEC failed, DOS error {dump['exec_error']}"]
    if dump["outcome"] not in (0, 1):
        return [f"harness: {OUTCOMES.get(dump['outcome'], 'unknown outcome')}"]
    problems = []
    if state.memory and dump["memory_got"] != state.memory:
        problems.append(f"the child got {dump['memory_got']} paragraphs, not the {state.memory} asked for")
    before = dump["before"]
    if "mode" in state.asked and before["mode"] != int(state.asked["mode"], 16):
        problems.append(f"mode {before['mode']:02X} set, not {state.asked['mode']}")
    if "rows" in state.asked and before["last_row"] + 1 != int(state.asked["rows"]):
        problems.append(f"{before['last_row'] + 1} rows set, not {state.asked['rows']}")
    if "page" in state.asked and before["page"] != int(state.asked["page"]):
        problems.append(f"page {before['page']} active, not {state.asked['page']}")
    if "stdout" in state.asked and dump["read_only_write_error"] in (0, 0xFF):
        problems.append("DOS let the harness write to the read-only standard output")
    wanted_breaks = sum(1 for key, _ in state.keys if key == BREAK) + ("break-at-write" in state.asked)
    if dump["breaks"] < wanted_breaks:
        problems.append(f"{dump['breaks']} of the {wanted_breaks} breaks raised: the program ended before the rest")
    if dump["equipment_before"] != dump["equipment_after"]:
        problems.append(f"the equipment word changed from {dump['equipment_before']:04X} "
                        f"to {dump['equipment_after']:04X}")
    if dump["timeouts_before"] != dump["timeouts_after"]:
        problems.append(f"the INT 14h timeouts changed from {dump['timeouts_before'].hex(' ').upper()} "
                        f"to {dump['timeouts_after'].hex(' ').upper()}")
    return problems + machine_problems(dump)


def emulated_keys(keys_text, esc):
    """The row's keys for comtab_emulate; with esc, Esc for each break and
    Ctrl-C."""
    if not esc:
        return keys_text
    return " ".join("Esc" if word in (BREAK, "x03") else word for word in keys_text.split())


def check_problem(check, state, dump, messages, options):
    """What breaks one check of a row, or an empty text."""
    name, _, value = check.partition("=")
    before, after = dump["before"], dump["after"]
    out, err = dump["stdout"] or b"", dump["stderr"] or b""

    def message(key):
        if key not in messages:
            raise RunError(f"no message {key!r} in the table")
        return messages[key].encode("latin-1") + b"\r\n"

    if name == "refused":
        problems = [check_problem(c, state, dump, messages, options)
                    for c in ("errorlevel=255", f"stderr={value}", "stdout=empty", "keys=none",
                              "table=" + state.table.hex().upper())]
        return "; ".join(p for p in problems if p)
    if name == "errorlevel":
        return "" if dump["exit_code"] == int(value) else f"ERRORLEVEL {dump['exit_code']}, not {value}"
    if name == "stderr":
        return "" if err == message(value) else f"stderr {err!r}, not {message(value)!r}"
    if name == "stdout":
        return "" if out == b"" else f"stdout {out!r}, not empty"
    if name == "keys":
        return "" if dump["keys_used"] == 0 else f"{dump['keys_used']} keys taken, not none"
    if name == "table":
        return "" if dump["table"] == bytes.fromhex(value) else f"table {dump['table'].hex(' ')}, not {value}"
    if name == "video":
        changed = [field for field in ("memory_sum", "mode", "page", "last_row", "cursor_row", "cursor_column",
                                       "cursor_start", "cursor_end") if before[field] != after[field]]
        return "" if not changed else "video changed: " + ", ".join(
            f"{field} {before[field]:X} to {after[field]:X}" for field in changed)
    if name == "page0":
        return "" if before["page_zero_sum"] == after["page_zero_sum"] else "text page 0 was written"
    if name == "page":
        return "" if before["page"] == after["page"] else f"page {before['page']} active before, {after['page']} after"
    if name == "cursor-shape":
        start, end = (f"{video['cursor_start']:02X}{video['cursor_end']:02X}" for video in (before, after))
        return "" if start == end else f"cursor shape {start} before, {end} after"
    if name == "cursor":
        if value != "under":
            raise RunError(f"unknown check {check!r}")
        # Row 25, column 1, counted from 0 as the BIOS keeps them.
        at = (after["cursor_row"], after["cursor_column"])
        return "" if at == (24, 0) else f"the cursor at row {at[0] + 1}, column {at[1] + 1}, not row 25, column 1"
    if name == "lower-rows":
        rows = after["last_row"] + 1
        if rows <= ROWS:
            return f"the mode has {rows} rows, none past {ROWS}"
        cells = dump["lower_rows"][:(rows - ROWS) * COLUMNS * 2]
        wrong = next((i // 2 for i in range(0, len(cells), 2) if cells[i:i + 2] != b"\x20\x1F"), None)
        if wrong is None:
            return ""
        return (f"row {ROWS + 1 + wrong // COLUMNS}, column {wrong % COLUMNS + 1} holds "
                f"{cells[wrong * 2]:02X} in {cells[wrong * 2 + 1]:02X}, not a blank in 1F")
    if name == "marker":
        if dump["marker"] == 1 and dump["marker_mcb"] == 1:
            return ""
        return (f"the marker after the child's block: bytes {MARKER_STATES[dump['marker']]}, "
                f"MCB {MARKER_STATES[dump['marker_mcb']]}")
    if name in ("emulated", "emulated-esc"):
        problems = [p for p in (check_problem("errorlevel=0", state, dump, messages, options),
                                "" if not out and not err else f"stdout {out!r}, stderr {err!r}") if p]
        keys_text = emulated_keys(state.keys_text, name == "emulated-esc")
        # The emulated screen in the mode the program found, which
        # harness_problems has held to the one the row sets.
        difference = first_difference(emulated_dump(options, state.table, keys_text, before["mode"] & 0x7F),
                                      format_run(dump))
        if difference:
            problems.append(f"the screen differs from the emulated one for '{keys_text}' at {difference}")
        return "; ".join(problems)
    if name == "command":
        if state.prefix is None:
            raise RunError("the check command needs a tail")
        return command_difference(host_command_run(options, state.table, state.prefix), dump)
    if name == "exec-error":
        return ""   # harness_problems has it
    raise RunError(f"unknown check {check!r}")


def run_start_state(options, messages, row):
    name, items, checks = row
    started = time.monotonic()
    try:
        state = StartState(items, options)
        dump = dosbox_dump(options, state.job(options.idle_limit), state.machine, state.files)
        problems = harness_problems(state, dump, checks)
        if not problems and dump["outcome"] != 2:
            if dump["outcome"] == 1:
                problems.append("the keys ran out: the program did not end by itself")
            if dump["end_kind"] != 0:
                problems.append(end_kind_problem(dump))
            problems += [p for p in (check_problem(c, state, dump, messages, options) for c in checks) if p]
            # A run that draws its screens also has them in the call log.
            if not problems and {"emulated", "emulated-esc"} & set(checks):
                problems += call_log_problems(dump, state.keys)
        facts = f"{time.monotonic() - started:.1f} s"
        if dump["outcome"] == 2:
            facts += f", EXEC error {dump['exec_error']}"
        else:
            facts += f", ERRORLEVEL {dump['exit_code']}, keys {dump['keys_used']}/{len(state.keys)}"
        if state.memory:
            facts += f", block {dump['memory_got'] or state.memory} paragraphs"
        if problems:
            return False, f"FAIL {name} ({facts}): " + "; ".join(problems)
        return True, f"PASS {name} ({facts})"
    except (RunError, OSError, subprocess.SubprocessError, ValueError) as error:
        return False, f"FAIL {name}: {error}"


def run_start_states(options):
    try:
        messages, rows = load_start_states(options.start_table)
    except (RunError, OSError) as error:
        print(error, file=sys.stderr)
        return 2
    for tool in (options.emulate, options.command_tool):
        if not os.access(tool, os.X_OK):
            print(f"{tool} not found (build the host side first)", file=sys.stderr)
            return 2
    options.map = options.map or os.path.splitext(options.program)[0] + ".map"
    return run_in_parallel(options, lambda row: run_start_state(options, messages, row), rows,
                           "DOSBox start-state runs")


# ---- Probe lines: the command line among real UARTs -----------------------

# The register names a probe row's uart item may set (UartSetup's).
UART_ITEM_REGISTERS = {"divisor": 0xFFFF, "lcr": 0x7F, "mcr": 0xFF, "ier": 0xFF, "scratch": 0xFF, "fcr": 0xFF}
PROBE_KEYS = {"serial", "table", "equipment", "timeouts", "uart", "pic-mask", "slave-mask", "owner", "tail", "out",
              "err", "errorlevel", "table-after", "equipment-after", "timeouts-after"}
PROBE_REQUIRED = ("serial", "table", "equipment", "tail", "errorlevel", "table-after", "equipment-after")


class ProbeRow:
    """One case of the probe table: DOSBox's serial ports and the machine
    before, the tail, and everything that must hold after."""

    def __init__(self, name):
        self.name, self.fields, self.out, self.err, self.overrides = name, {}, [], [], {}
        self.pic_mask = self.slave_mask = None

    def add(self, key, value):
        if key not in PROBE_KEYS:
            raise RunError(f"unknown key {key!r}")
        if key == "out":
            self.out.append(value)
        elif key == "err":
            self.err.append(value)
        elif key == "uart":
            self.add_override(value)
        elif key in self.fields:
            raise RunError(f"{key} given twice")
        else:
            self.fields[key] = value

    def add_override(self, value):
        words = value.split()
        if len(words) < 3 or len(words) % 2 == 0 or words[0] not in ("1", "2", "3", "4"):
            raise RunError(f"bad uart item {value!r}: N REGISTER VALUE...")
        registers = self.overrides.setdefault(int(words[0]), {})
        for register, text in zip(words[1::2], words[2::2]):
            if register not in UART_ITEM_REGISTERS or not re.fullmatch(r"[0-9A-Fa-f]{1,4}", text) \
                    or int(text, 16) > UART_ITEM_REGISTERS[register]:
                raise RunError(f"bad uart register {register} {text}")
            registers[register] = int(text, 16)

    def finish(self):
        missing = [key for key in PROBE_REQUIRED if key not in self.fields]
        if missing:
            raise RunError(f"no {', '.join(missing)}")
        self.serial = [port.strip() for port in self.fields["serial"].split(",")]
        if len(self.serial) != len(STANDARD_BASES) or not all(
                re.fullmatch(r"disabled|dummy( irq:\d+)?", port) for port in self.serial):
            raise RunError("serial needs four ports, each disabled, dummy or dummy irq:N")
        for number in self.overrides:
            if self.serial[number - 1] == "disabled":
                raise RunError(f"uart {number} is set, but serial{number} is disabled")
        self.table, self.table_after = (parse_table(self.fields[key]) for key in ("table", "table-after"))
        if self.table is None or self.table_after is None:
            raise RunError("a table needs 8 hex bytes")
        self.equipment, self.equipment_after = (hex_number(self.fields[key], 0xFFFF, key)
                                                for key in ("equipment", "equipment-after"))
        self.timeouts, self.timeouts_after = (parse_timeouts(self.fields[key]) if key in self.fields else None
                                              for key in ("timeouts", "timeouts-after"))
        if self.timeouts_after is not None and self.timeouts is None:
            raise RunError("timeouts-after needs timeouts")
        if self.timeouts is not None and self.timeouts_after is None:
            self.timeouts_after = self.timeouts
        if "pic-mask" in self.fields:
            self.pic_mask = hex_number(self.fields["pic-mask"], 0xFF, "pic-mask")
            if self.pic_mask & 0x03:
                raise RunError("pic-mask must leave the timer and keyboard (IRQ 0 and 1) open")
        if "slave-mask" in self.fields:
            self.slave_mask = hex_number(self.fields["slave-mask"], 0xFF, "slave-mask")
        self.owner = None
        if "owner" in self.fields:
            found = re.fullmatch(r"([2-7]) ([0-9A-Fa-f]{1,4}) (send|quiet)", self.fields["owner"])
            if not found:
                raise RunError("owner needs IRQ (2 to 7), BASE and send or quiet")
            self.owner = (int(found.group(1)), int(found.group(2), 16), found.group(3))
        self.errorlevel = int(self.fields["errorlevel"])
        self.prefix = prefix_of(self.fields["tail"])
        self.uarts = [UartSetup(base, port != "disabled", **self.overrides.get(number, {}))
                      for number, (base, port) in enumerate(zip(STANDARD_BASES, self.serial), 1)]
        return self

    def serial_section(self):
        return [f"serial{number}={port}" for number, port in enumerate(self.serial, 1)]

    def job(self):
        items = [uart.item() for uart in self.uarts] + [f"equipment {self.equipment:04X}"]
        if self.timeouts is not None:
            items.append("timeouts " + self.timeouts.hex(" ").upper())
        if self.pic_mask is not None:
            items.append(f"pic-mask {self.pic_mask:02X}")
        if self.slave_mask is not None:
            items.append(f"slave-mask {self.slave_mask:02X}")
        if self.owner:
            items.append(f"owner {self.owner[0]} {self.owner[1]:X} {self.owner[2]}")
        return job_text(self.table, [], COMMAND_IDLE_LIMIT, self.prefix, items)


def parse_timeouts(text):
    """The four INT 14h timeouts, COM1 first, as 4 hex bytes."""
    words = text.split()
    if len(words) != 4 or any(not re.fullmatch(r"[0-9A-Fa-f]{2}", w) for w in words):
        raise RunError(f"bad timeouts {text!r}: 4 hex bytes")
    return bytes(int(w, 16) for w in words)


def hex_number(text, largest, what):
    if not re.fullmatch(r"[0-9A-Fa-f]{1,4}", text) or int(text, 16) > largest:
        raise RunError(f"bad {what} {text!r}")
    return int(text, 16)


def load_probe_lines(path):
    """[ProbeRow], from "case NAME" and the "KEY VALUE" lines after it."""
    rows, row = [], None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            key, _, value = line.strip().partition(" ")
            try:
                if key == "case":
                    if row:
                        rows.append(row.finish())
                    if not value.strip() or value.strip() in (r.name for r in rows):
                        raise RunError(f"a case needs a name of its own: {value!r}")
                    row = ProbeRow(value.strip())
                elif row is None:
                    raise RunError("a line before the first case")
                else:
                    row.add(key, value.strip(" "))
            except RunError as error:
                raise RunError(f"{path}:{number}: {error}")
        if row:
            try:
                rows.append(row.finish())
            except RunError as error:
                raise RunError(f"{path}: case {row.name}: {error}")
    return rows


def lines_bytes(lines):
    return b"".join(line.encode("latin-1") + b"\r\n" for line in lines)


def probe_problems(row, dump):
    """What the run got otherwise than the row says, harness's side first:
    a run the harness did not set up as asked is not compared at all."""
    if dump["outcome"] != 0:
        detail = f", DOS error {dump['exec_error']}" if dump["outcome"] == 2 else ""
        return [f"harness: {OUTCOMES.get(dump['outcome'], 'unknown outcome')}{detail}"]
    problems = uart_setup_problems(dump, row.uarts)
    if dump["equipment_before"] != row.equipment:
        problems.append(f"the equipment word was {dump['equipment_before']:04X} before the run, "
                        f"not {row.equipment:04X}")
    if row.timeouts is not None and dump["timeouts_before"] != row.timeouts:
        problems.append(f"the timeouts were {dump['timeouts_before'].hex(' ').upper()} before the run, "
                        f"not {row.timeouts.hex(' ').upper()}")
    master_mask = row.pic_mask
    if row.owner and master_mask is not None:
        master_mask &= ~(1 << row.owner[0])
    for name, port, asked in (("master_mask", "21h", master_mask), ("slave_mask", "A1h", row.slave_mask)):
        mask = dump["interrupts"]["before"][name]
        if asked is not None and mask != asked:
            problems.append(f"the interrupt mask at port {port} was {mask:02X} before the run, not {asked:02X}")
    if problems:
        return problems
    if dump["end_kind"] != 0:
        problems.append(end_kind_problem(dump))
    out, err = dump["stdout"], dump["stderr"]
    if out is None or err is None:
        return problems + ["no OUT.TXT or ERR.TXT"]
    for what, got, want in (("stdout", out, lines_bytes(row.out)), ("stderr", err, lines_bytes(row.err))):
        if got != want:
            problems.append(f"{what} {got!r}, not {want!r}")
    if dump["exit_code"] != row.errorlevel:
        problems.append(f"ERRORLEVEL {dump['exit_code']}, not {row.errorlevel}")
    if dump["table"] != row.table_after:
        problems.append(f"table {dump['table'].hex(' ').upper()}, not {row.table_after.hex(' ').upper()}")
    if dump["equipment_after"] != row.equipment_after:
        problems.append(f"equipment word {dump['equipment_after']:04X}, not {row.equipment_after:04X}")
    timeouts_after = dump["timeouts_before"] if row.timeouts_after is None else row.timeouts_after
    if dump["timeouts_after"] != timeouts_after:
        problems.append(f"timeouts {dump['timeouts_after'].hex(' ').upper()}, not {timeouts_after.hex(' ').upper()}")
    return problems + owner_problems(row, dump) + machine_problems(dump)


def owner_problems(row, dump):
    """Where the resident driver the row puts on a line did not get its
    interrupts as a driver must: through the probe's handler at least once,
    each with its line in service and the flags the interrupt left, and
    nothing left pending for it at the controller or at its UART."""
    if not row.owner:
        return []
    irq, base = row.owner[:2]
    if dump["owner_irq"] != irq:
        return [f"the harness put its driver on IRQ {dump['owner_irq']}, not {irq}"]
    problems = []
    if dump["owner_passed"] == 0:
        problems.append(f"no interrupt of IRQ {irq} was passed on to its driver while the probe held the vector "
                        f"({dump['owner_calls']} calls in all)")
    for field, what in (("owner_out_of_service", "its line not in service at the controller"),
                        ("owner_flags_changed", "flags other than the interrupt left")):
        if dump[field]:
            problems.append(f"{dump[field]} of {dump['owner_calls']} calls of the driver found {what}")
    after = dump["interrupts"]["after"]
    for name, what in (("master_requests", "requested"), ("master_in_service", "in service")):
        if after[name] & 1 << irq:
            problems.append(f"IRQ {irq} still {what} at the controller after the run ({after[name]:02X})")
    if not dump["owner_id_after"] & NO_INTERRUPT:
        problems.append(f"the UART at {base:X} still has an interrupt pending for its driver "
                        f"(IIR {dump['owner_id_after']:02X})")
    return problems


def interrupt_requests_text(dump):
    """The controllers' requests and in-service bits before and after, which
    no check asks for but on the line of a case's driver (a UART's request
    may stay latched in DOSBox's controller), for a failure's report."""
    states = dump["interrupts"]
    return ", ".join(f"{when}: IRR {states[when]['master_requests']:02X}/{states[when]['slave_requests']:02X}, "
                     f"ISR {states[when]['master_in_service']:02X}/{states[when]['slave_in_service']:02X}"
                     for when in ("before", "after"))


def run_probe_row(options, row):
    started = time.monotonic()
    try:
        dump = dosbox_dump(options, row.job(), DEFAULT_MACHINE, serial=row.serial_section())
        problems = probe_problems(row, dump)
        facts = f"{time.monotonic() - started:.1f} s, ERRORLEVEL {dump['exit_code']}"
        if problems:
            return False, (f"FAIL {row.name} ({facts}): " + "; ".join(problems) +
                           f" [interrupt controllers, master/slave, {interrupt_requests_text(dump)}]")
        return True, f"PASS {row.name} ({facts})"
    except (RunError, OSError, subprocess.SubprocessError) as error:
        return False, f"FAIL {row.name}: {error}"


def run_probe_lines(options):
    try:
        rows = load_probe_lines(options.probe_table)
    except (RunError, OSError, ValueError) as error:
        print(error, file=sys.stderr)
        return 2
    return run_in_parallel(options, lambda row: run_probe_row(options, row), rows, "DOSBox probe-line runs")


# ---- Console edges: the PC console against the emulated one ---------------

# CONCHECK.COM's exit statuses (tests/dos/concheck/concheck_main.cpp).
CONCHECK_STATUSES = {1: "SCRIPT.TXT could not be read whole", 2: "a line of SCRIPT.TXT is not an operation",
                     3: "a cell read differs from the BIOS's own read of the cell",
                     4: "a byte of .bss was not zeroed by the start-up",
                     255: "StartConsole refused the console"}
# What a case's line may set up before the script: the job's page and mode
# items, and the DOSBox machine.
EDGE_ITEMS = {"machine", "page", "mode", "calls", "cells"}


class EdgeCase:
    """One case of the console-edge table: its name, what it sets up (item
    to value) and the lines of its script (tests/support/console_script.h)."""

    def __init__(self, name, items):
        self.name, self.items, self.operations = name, items, []

    def script(self):
        return "".join(operation + "\r\n" for operation in self.operations).encode("ascii")


def load_console_edges(path):
    """[EdgeCase] from "case NAME [ITEM=VALUE...]" and the script lines after
    it, operations apart by ';' or by lines."""
    cases = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            stripped = line.strip()
            if not stripped or stripped.startswith("#"):
                continue
            words = stripped.split()
            if words[0] == "case":
                if len(words) < 2 or words[1] in (c.name for c in cases) or "=" in words[1]:
                    raise RunError(f"{path}:{number}: a case needs a name of its own")
                items = dict(word.split("=", 1) for word in words[2:] if "=" in word)
                if len(items) != len(words) - 2 or not set(items) <= EDGE_ITEMS:
                    raise RunError(f"{path}:{number}: a case takes {', '.join(sorted(EDGE_ITEMS))} as ITEM=VALUE")
                cases.append(EdgeCase(words[1], items))
            elif not cases:
                raise RunError(f"{path}:{number}: a script line before the first case")
            else:
                cases[-1].operations += [op.strip() for op in stripped.split(";") if op.strip()]
    for case in cases:
        if not case.operations or case.operations[0] != "clear":
            raise RunError(f"{path}: case {case.name}: a script starts with clear (the harness fills the "
                           "video memory with a pattern first)")
    return cases


def host_script_run(options, script, mode):
    """comtab_console_script's text for the script, on the emulated screen in
    that video mode: cursor, bells, screen."""
    with tempfile.NamedTemporaryFile(prefix="comtab-script-", suffix=".txt") as f:
        f.write(script)
        f.flush()
        done = subprocess.run([options.script_tool, "--mode", f"{mode:02X}", f.name], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=options.timeout)
    if done.returncode != 0:
        raise RunError(f"comtab_console_script refused the script: {done.stderr.decode(errors='replace').strip()}")
    return done.stdout.decode("utf-8")


def edge_setup_problems(case, machine, dump):
    """What keeps the run from being the one the case asks for."""
    before = dump["before"]
    problems = []
    if bool(dump["ega_present"]) != EGA_BIOS.get(machine, True):
        problems.append(f"the {machine} BIOS {'answered' if dump['ega_present'] else 'ignored'} "
                        "the EGA information request")
    if "page" in case.items and before["page"] != int(case.items["page"]):
        problems.append(f"page {before['page']} active, not {case.items['page']}")
    if "mode" in case.items and before["mode"] != int(case.items["mode"], 16):
        problems.append(f"mode {before['mode']:02X} set, not {case.items['mode']}")
    if machine == "hercules" and before["mode"] != MONOCHROME_MODE:
        problems.append(f"the hercules machine started in mode {before['mode']:02X}, not 07")
    return problems


def edge_shape_problems(case, dump):
    """The cursor's shape, not only whether it is hidden: hiding sets bit
    2000h of the shape found and keeps the rest, showing clears the bits above
    1FFFh and keeps the start and end lines."""
    shape = dump["before"]["cursor_start"] << 8 | dump["before"]["cursor_end"]
    for operation in case.operations:
        if operation == "hide-cursor":
            shape |= 0x2000
        elif operation == "show-cursor":
            shape &= 0x1FFF
    found = dump["after"]["cursor_start"] << 8 | dump["after"]["cursor_end"]
    if found != shape:
        return [f"the cursor shape is {found:04X} after the script, not {shape:04X}"]
    return []


def edge_call_count_problems(case, dump):
    """calls=FN:N,...: the INT 10h calls of each function (AH, in hex) the
    whole run made, and cells=N: the cells its AH=09h calls wrote (their
    CX added up), each worked out by hand from the console's rules."""
    counts = {}
    cells = 0
    for ax, _, cx, _ in dump["video_calls"]["log"]:
        counts[ax >> 8] = counts.get(ax >> 8, 0) + 1
        cells += cx if ax >> 8 == 0x09 else 0
    problems = []
    for pair in case.items["calls"].split(",") if "calls" in case.items else []:
        function, count = pair.split(":")
        made = counts.get(int(function, 16), 0)
        if made != int(count):
            problems.append(f"{made} INT 10h calls of AH={function.upper()}h, not {count}")
    if "cells" in case.items and cells != int(case.items["cells"]):
        problems.append(f"AH=09h wrote {cells} cells, not {case.items['cells']}")
    return problems


def run_edge_case(options, case, machine):
    """Returns (passed, report line) for one case on one DOSBox machine."""
    label = case.name if machine == case.items.get("machine", DEFAULT_MACHINE) else f"{case.name}@{machine}"
    started = time.monotonic()
    try:
        script = case.script()
        # Started by the harness, with the block past the file littered:
        # the start-up must zero .bss, and the console rely on nothing else
        # being zero.
        items = [f"{item} {case.items[item]}" for item in ("mode", "page") if item in case.items]
        items += ["sp top", f"litter {0x100 + os.path.getsize(options.program):X}"]
        dump = dosbox_dump(options, job_text(HOST_TABLE, [], COMMAND_IDLE_LIMIT, None, items), machine,
                           {"SCRIPT.TXT": script})
        if dump["outcome"] != 0:
            detail = f", DOS error {dump['exec_error']}" if dump["outcome"] == 2 else ""
            raise RunError(f"harness: {OUTCOMES.get(dump['outcome'], 'unknown outcome')}{detail}")
        problems = edge_setup_problems(case, machine, dump)
        if problems:
            raise RunError("; ".join(problems))
        if dump["end_kind"] != 0:
            raise RunError(end_kind_problem(dump))
        if dump["exit_code"] != 0:
            raise RunError(f"CONCHECK.COM ended with code {dump['exit_code']}: "
                           f"{CONCHECK_STATUSES.get(dump['exit_code'], 'unknown')} {dump['stderr']!r}")
        if dump["stdout"] or dump["stderr"]:
            raise RunError(f"CONCHECK.COM wrote to its standard handles: {dump['stdout']!r} {dump['stderr']!r}")
        problems = machine_problems(dump)
        if dump["after"]["page"] != dump["before"]["page"]:
            problems.append(f"page {dump['before']['page']} active before, {dump['after']['page']} after")
        # Drawing on another page than the active one would go unseen.
        if dump["before"]["page"] != 0 and dump["before"]["page_zero_sum"] != dump["after"]["page_zero_sum"]:
            problems.append("text page 0 was written, with another page active")
        # CONCHECK.COM reads every cell the script reads again through the
        # BIOS itself.
        problems += call_log_problems(dump, [], reads_allowed=True)
        problems += edge_shape_problems(case, dump) + edge_call_count_problems(case, dump)
        # edge_setup_problems has held the mode found to the one asked for.
        expected = host_script_run(options, script, dump["before"]["mode"] & 0x7F)
        difference = first_difference(expected, run_text_from_cursor(format_run(dump)))
        if difference:
            problems.append(f"the DOS screen differs from the emulated one at {difference}")
        facts = f"{time.monotonic() - started:.1f} s, {dump['video_calls']['calls']} INT 10h calls"
        if problems:
            return False, f"FAIL {label} ({facts}): " + "; ".join(problems)
        return True, f"PASS {label} ({facts})"
    except (RunError, OSError, subprocess.SubprocessError, ValueError) as error:
        return False, f"FAIL {label}: {error}"


def run_console_edges(options):
    try:
        cases = load_console_edges(options.edges_table)
    except (RunError, OSError) as error:
        print(error, file=sys.stderr)
        return 2
    if not os.access(options.script_tool, os.X_OK):
        print(f"{options.script_tool} not found (build the host side first)", file=sys.stderr)
        return 2
    # Every case on its own machine, and each that sets up no machine or
    # page of its own again on each machine of --all-on.
    runs = [(case, case.items.get("machine", DEFAULT_MACHINE)) for case in cases]
    runs += [(case, machine) for machine in options.all_on for case in cases
             if not {"machine", "page", "mode"} & set(case.items)]
    return run_in_parallel(options, lambda run: run_edge_case(options, *run), runs, "DOSBox console-edge runs")


# ---- Command line ----------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--scenario", action="append", default=[], metavar="NAME[@MACHINE]")
    parser.add_argument("--all", action="store_true", help="every scenario, on the default machine")
    parser.add_argument("--check", action="store_true", help="compare with comtab_emulate")
    parser.add_argument("--out", help="folder for NAME.txt and NAME.screen")
    parser.add_argument("--scenarios", default=os.path.join(SOURCE_DIR, "tests", "scenarios.txt"))
    parser.add_argument("--dos-dir", default=os.path.join(SOURCE_DIR, "build", "dos386"),
                        help="folder holding HARNESS.COM, and COMTAB.COM unless --program names one")
    parser.add_argument("--program", help="the COMTAB.COM to run (default: the one in --dos-dir)")
    parser.add_argument("--emulate", default=os.path.join(SOURCE_DIR, "build", "default", "tests", "comtab_emulate"))
    parser.add_argument("--command-lines", action="store_true",
                        help="run the command-line table instead, against comtab_command")
    parser.add_argument("--command-table", default=os.path.join(SOURCE_DIR, "tests", "command_lines.txt"))
    parser.add_argument("--command-tool",
                        default=os.path.join(SOURCE_DIR, "build", "default", "tests", "comtab_command"))
    parser.add_argument("--start-states", action="store_true",
                        help="run the start-state table instead, against comtab_emulate and comtab_command")
    parser.add_argument("--start-table", default=os.path.join(SOURCE_DIR, "tests", "dos", "start_states.txt"))
    parser.add_argument("--probe-lines", action="store_true",
                        help="run the probe table instead: the command line among DOSBox's UARTs")
    parser.add_argument("--probe-table", default=os.path.join(SOURCE_DIR, "tests", "dos", "probe_lines.txt"))
    parser.add_argument("--console-edges", action="store_true",
                        help="run the console-edge table instead: CONCHECK.COM against comtab_console_script")
    parser.add_argument("--edges-table", default=os.path.join(SOURCE_DIR, "tests", "dos", "console_edges.txt"))
    parser.add_argument("--script-tool",
                        default=os.path.join(SOURCE_DIR, "build", "default", "tests", "comtab_console_script"))
    parser.add_argument("--map", help="the program's linker map, for ProgramEnd (default: beside it, .map)")
    parser.add_argument("--all-on", action="append", default=[], metavar="MACHINE",
                        help="every scenario (or console-edge case) also on that DOSBox machine")
    parser.add_argument("--all-in-mode", action="append", default=[], metavar="MODE",
                        help="every scenario also in that video mode (two hex digits) on the default machine")
    add_run_options(parser)
    options = parser.parse_args()

    if not find_dosbox(options):
        return SKIPPED
    try:
        scenarios = load_scenarios(options.scenarios)
        options.idle_limit = idle_poll_limit()
    except (RunError, OSError) as error:
        print(error, file=sys.stderr)
        return 2
    options.program = options.program or os.path.join(options.dos_dir,
                                                      "CONCHECK.COM" if options.console_edges else "COMTAB.COM")
    for needed in (options.program, os.path.join(options.dos_dir, "HARNESS.COM")):
        if not os.path.isfile(needed):
            print(f"{needed} not found (build it with: make dos)", file=sys.stderr)
            return 2
    if options.command_lines:
        return run_command_lines(options)
    if options.start_states:
        return run_start_states(options)
    if options.probe_lines:
        return run_probe_lines(options)
    if options.console_edges:
        return run_console_edges(options)
    runs = (list(scenarios) if options.all else []) + options.scenario
    runs += [f"{name}@{machine}" for machine in options.all_on for name in scenarios]
    runs += [f"{name}:{mode}" for mode in options.all_in_mode for name in scenarios]
    if not runs:
        parser.error("name a --scenario or give --all")
    if options.check and not os.access(options.emulate, os.X_OK):
        print(f"{options.emulate} not found (build the host side first)", file=sys.stderr)
        return 2
    if options.out:
        os.makedirs(options.out, exist_ok=True)

    return run_in_parallel(options, lambda run: run_one(options, scenarios, run), runs, "DOSBox runs")


def add_run_options(parser):
    """The options of the DOSBox runs themselves, which run_driver.py takes too."""
    parser.add_argument("--dosbox", default="dosbox")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    parser.add_argument("--cycles", type=int, default=20000, help="DOSBox's fixed cycle count")
    parser.add_argument("--timeout", type=float, default=60, help="seconds per DOSBox run")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folders")


def find_dosbox(options):
    """Sets options.dosbox to the DOSBox found; False, having said so, when
    there is none."""
    dosbox = shutil.which(options.dosbox)
    if dosbox is None:
        print(f"dosbox is not installed ('{options.dosbox}' not found): skipping the DOSBox runs. "
              "On Debian: apt-get install dosbox")
        return False
    options.dosbox = dosbox
    return True


def run_in_parallel(options, run, items, what):
    """Runs each item, prints each report and a summary; 1 when any failed."""
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        results = list(pool.map(run, items))
    for _, report in results:
        print(report)
    failed = sum(1 for passed, _ in results if not passed)
    print(f"{len(results)} {what} of {options.program} ({os.path.getsize(options.program)} bytes), "
          f"{failed} failed, {time.monotonic() - started:.1f} s wall time")
    return 1 if failed else 0


def run_command_lines(options):
    try:
        cases = load_command_lines(options.command_table)
    except (RunError, OSError, ValueError) as error:
        print(error, file=sys.stderr)
        return 2
    if not os.access(options.command_tool, os.X_OK):
        print(f"{options.command_tool} not found (build the host side first)", file=sys.stderr)
        return 2
    return run_in_parallel(options, lambda name: run_command_case(options, cases, name), cases,
                           "DOSBox command-line runs")


if __name__ == "__main__":
    sys.exit(main())
