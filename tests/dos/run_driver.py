#!/usr/bin/env python3
"""Runs COMTAB.SYS in real DOSBox, loaded by LOADER.COM as DOS loads a
device driver from CONFIG.SYS (DOSBox reads no DEVICE= lines), one headless
DOSBox per case.

  run_driver.py --program COMTAB.SYS --dos-dir DIR --command-tool comtab_command

Three tables of cases, each run through the driver:
  - every command line of tests/command_lines.txt, given as the rest of a
    DEVICE= line (C:\\COMTAB\\COMTAB.SYS and the tail): the console output
    must be the host's standard output and error (comtab_command's, with CR
    LF for LF; the ERRORLEVEL has no meaning here), the table the host's,
    the equipment word and the INT 14h timeouts as they were. A tail the
    host takes for the full-screen program must list, as /L does.
  - every case of tests/dos/probe_lines.txt that sets up no UART register,
    no interrupt mask and no driver of its own (the loader installs none):
    its listing, table, equipment word and timeouts
    among DOSBox's serial ports, as written there.
  - the driver's own cases (tests/dos/driver_lines.txt): how DOS hands the
    line over, the end of usable memory, DOS 4, interrupts off at the call,
    the timeouts /E gives.

Whatever the case, the driver must answer the init done (0100h), keep as
its break address (the request's offset 0Eh) the resident end the map
gives, which must be at most 64 bytes in, with its header as built
(FFFF:FFFF, 8000h, the routines' offsets inside the resident bytes, the
name); leave every register and flag as it was called with, to either
routine; change no byte of the request but its status and break address;
call DOS for nothing but functions 02h, 09h and 30h; write nothing past the
end of memory it was given (past the driver's ProgramEnd when none is
given); and answer a later output request (command 8) done, changing
nothing: not the table, the equipment word, the timeouts, the resident
bytes, the request but its status, the bytes to write, the memory it gave
back, nor any output.

Exit status: 0 all well, 1 a case failed, 2 bad use, 77 dosbox is not
installed (CTest counts that as skipped).
"""

import argparse
import os
import re
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_dosbox import (SKIPPED, SOURCE_DIR, RunError, add_run_options, dosbox_run, find_dosbox,  # noqa: E402
                        hex_number, host_command_run, load_command_lines, load_probe_lines, lines_bytes,
                        parse_table, run_in_parallel, unescape)

DRIVER_PATH = b"C:\\COMTAB\\COMTAB.SYS"
LINE_END = b"\r\n"
DEFAULT_EQUIPMENT = 0x4423        # two serial ports in bits 9 to 11
DEFAULT_TIMEOUTS = bytes([1, 1, 0, 0])   # INT 14h's, as the host's pretend BIOS gives them
DONE = 0x0100
HEADER_NAME = b"$COMTAB$"
MOST_RESIDENT = 64
ALLOWED_DOS_CALLS = {0x30}        # besides 02h and 09h, which the loader keeps
NOT_ENOUGH_MEMORY = b"comtab: not enough memory\r\n"

JOB_FORMAT = "<4s8sH4sBBHHHHHH"
END_FORMS = {"none": 0, "offset": 1, "paragraphs": 2, "below": 3, "large": 4}
OPTION_INTERRUPTS_OFF = 1
TRAP_FLAG, INTERRUPT_FLAG = 0x0100, 0x0200
OPTION_DOS4 = 2

RECORD_FORMAT = "<4sBBHHHH18s18s8sHHHHHHBHHHBBHHHHH4s"
RECORD_NAMES = ("magic outcome guard_intact driver_size init_status break_offset break_segment header_before "
                "header_after table_after equipment_before equipment_after init_strategy_registers "
                "init_interrupt_registers init_request_changes init_console_length init_other_calls later_status "
                "later_strategy_registers later_interrupt_registers later_changes other_calls console_length "
                "stack_untouched init_dos_flags_set init_dos_flags_clear driver_segment timeouts_after").split()
RECORD_SIZE = struct.calcsize(RECORD_FORMAT)
OUTCOMES = {0: "ran", 1: "LOADJOB.BIN unreadable", 2: "COMTAB.SYS not read", 3: "no block for the driver"}
REGISTERS = "EAX EBX ECX EDX ESI EDI EBP ESP DS ES FS GS SS flags".split()
LATER_CHANGES = ("the table", "the equipment word", "the resident bytes", "the request", "the bytes to write",
                 "the memory past the break", "a DOS call or output", "the timeouts")


class Case:
    """One run: the DEVICE= line and the machine, and what must follow."""

    def __init__(self, name, table, line, console, table_after, equipment=DEFAULT_EQUIPMENT,
                 equipment_after=None, end_form="none", end=0, options=0, serial=None,
                 timeouts=DEFAULT_TIMEOUTS, timeouts_after=None):
        self.name, self.table, self.line, self.console = name, table, line, console
        self.table_after = table_after
        self.equipment = equipment
        self.equipment_after = equipment if equipment_after is None else equipment_after
        self.timeouts = timeouts
        self.timeouts_after = timeouts if timeouts_after is None else timeouts_after
        self.end_form, self.end, self.options, self.serial = end_form, end, options, serial
        self.below_boundary = 0   # bytes below a 64 KB boundary where the driver starts; 0: the block's start


def map_symbol(text, name):
    """A symbol's offset from the driver's first byte, in either linker's map."""
    found = (re.search(rf"^\s*0x([0-9A-Fa-f]+)\s+{name}\b", text, re.M) or
             re.search(rf"^([0-9A-Fa-f]{{8}})[*+]?\s+{name}\s*$", text, re.M))
    if not found:
        raise RunError(f"the map names no {name}")
    return int(found.group(1), 16)


def driver_layout(map_path):
    with open(map_path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    if "__program_end" in text:
        end, bottom = map_symbol(text, "__program_end"), map_symbol(text, "__bss_end")
    else:
        end = map_symbol(text, "ProgramEnd")
        stack = re.search(r"^BSSEND\s+BSS\s+DGROUP\s+([0-9a-f]{8})\s", text, re.M | re.I)
        if not stack:
            raise RunError("the map has no BSSEND segment, the stack")
        bottom = int(stack.group(1), 16)
    return {"program_end": end, "resident_end": map_symbol(text, "ResidentEnd"), "stack_bottom": bottom}


def device_tail(prefix):
    """The arguments a command-line case's prefix holds, as a DEVICE= line
    would hold them: the tail as DOS reads it from the prefix, up to the
    length byte's count (127 at most) and the first CR, then up to the first
    LF or 0, where a DEVICE= line ends too."""
    text = prefix[1:1 + min(prefix[0], 127)].split(b"\r")[0]
    return re.split(b"[\n\x00]", text)[0]


def host_prefix(tail):
    """The prefix bytes of that tail; one of 127 bytes has no room for its CR."""
    return (bytes([len(tail)]) + tail + b"\r").ljust(128, b"\0")[:128]


def host_expectation(options, table, tail):
    """(console, table after) from comtab_command: a tail of no arguments
    is /L for the driver."""
    host = host_command_run(options, table, host_prefix(tail))
    if host is None:
        host = host_command_run(options, table, host_prefix(b"/L"))
    return (host["stdout"] + host["stderr"]).replace(b"\n", b"\r\n"), host["table"]


def command_line_cases(options):
    cases = []
    for name, (table, prefix) in load_command_lines(options.command_table).items():
        tail = device_tail(prefix)
        console, table_after = host_expectation(options, table, tail)
        cases.append(Case(f"command-{name}", table, DRIVER_PATH + b" " + tail + LINE_END, console, table_after))
    return cases


def probe_cases(options):
    cases = []
    for row in load_probe_lines(options.probe_table):
        if row.overrides or row.pic_mask is not None or row.slave_mask is not None or row.owner:
            continue
        tail = device_tail(row.prefix)
        console = lines_bytes(row.out) + lines_bytes(row.err)
        # Without timeouts of its own, a row has DOSBox's BIOS's, 01 for every port.
        timeouts = bytes([1, 1, 1, 1]) if row.timeouts is None else row.timeouts
        cases.append(Case(f"probe-{row.name}", row.table, DRIVER_PATH + b" " + tail + LINE_END, console,
                          row.table_after, row.equipment, row.equipment_after, serial=row.serial_section(),
                          timeouts=timeouts, timeouts_after=row.timeouts_after))
    return cases


def driver_cases(options, layout):
    """tests/dos/driver_lines.txt: name | table | line | setup | expected."""
    cases = []
    with open(options.driver_table, encoding="utf-8") as f:
        for number, text in enumerate(f, 1):
            if not text.strip() or text.startswith("#"):
                continue
            try:
                cases.append(driver_case(options, layout, [p.strip(" ") for p in text.rstrip("\r\n").split("|")]))
            except (RunError, ValueError, IndexError) as error:
                raise RunError(f"{options.driver_table}:{number}: {error}")
    return cases


def memory_end(word, layout):
    found = re.fullmatch(r"need([+-]\d+)?", word)
    if not found:
        raise RunError(f"bad end {word!r}: need, need+N or need-N")
    return layout["program_end"] + int(found.group(1) or 0)


def driver_case(options, layout, parts):
    if len(parts) != 5:
        raise RunError("expected: name | table | line | setup | expected")
    name, table_text, line_text, setup, expected = parts
    table = parse_table(table_text)
    if table is None:
        raise RunError("a table needs 8 hex bytes")
    case = Case(f"driver-{name}", table, unescape(line_text).replace(b"PATH", DRIVER_PATH), b"", table)
    for word in setup.split():
        key, _, value = word.partition("=")
        if key == "end" and value == "below":
            case.end_form = "below"
        elif key == "end" and value == "start":
            case.end_form, case.end = "offset", 0
        elif key in ("end", "end-paragraphs", "end-large"):
            case.end_form = {"end": "offset", "end-paragraphs": "paragraphs", "end-large": "large"}[key]
            case.end = memory_end(value, layout)
        elif key == "below-64k":
            case.below_boundary = int(value)
            if case.below_boundary % 16 or not 16 <= case.below_boundary <= 0xFFF0:
                raise RunError(f"bad below-64k {value!r}: 16 to 65520, a multiple of 16")
        elif key == "equipment":
            case.equipment = case.equipment_after = hex_number(value, 0xFFFF, "equipment")
        elif key == "equipment-after":
            case.equipment_after = hex_number(value, 0xFFFF, "equipment-after")
        elif key in ("timeouts", "timeouts-after"):
            if not re.fullmatch(r"[0-9A-Fa-f]{8}", value):
                raise RunError(f"bad {key} {value!r}: 8 hex digits, COM1's first")
            if key == "timeouts":
                case.timeouts = case.timeouts_after = bytes.fromhex(value)
            else:
                case.timeouts_after = bytes.fromhex(value)
        elif word == "dos4":
            case.options |= OPTION_DOS4
        elif word == "interrupts-off":
            case.options |= OPTION_INTERRUPTS_OFF
        elif word != "-":
            raise RunError(f"unknown setup {word!r}")
    kind, _, rest = expected.partition(" ")
    if kind == "like":
        case.console, case.table_after = host_expectation(options, table, unescape(rest))
    elif kind == "not-enough-memory":
        case.console = NOT_ENOUGH_MEMORY
    elif kind == "lines":
        case.console = lines_bytes([line.strip(" ") for line in rest.split(";")])
        case.table_after = table
    else:
        raise RunError(f"bad expected {expected!r}: like TAIL, not-enough-memory or lines A; B")
    return case


def guard_offset(case, layout):
    """Where the memory the driver may write ends, from its first byte: an
    end at its first byte, or one from DOS 4, is none."""
    if case.end_form in ("offset", "paragraphs", "large") and case.end != 0 and not case.options & OPTION_DOS4:
        return case.end
    return layout["program_end"]


def job_bytes(case, layout):
    return struct.pack(JOB_FORMAT, b"LDJ1", case.table, case.equipment, case.timeouts, case.options,
                       END_FORMS[case.end_form], case.end, guard_offset(case, layout), layout["stack_bottom"],
                       layout["program_end"], case.below_boundary // 16, len(case.line)) + case.line


def run_loader(options, case, layout):
    copies = {"COMTAB.SYS": options.program, "LOADER.COM": os.path.join(options.dos_dir, "LOADER.COM")}
    found, status, log = dosbox_run(options, "LOADER.COM", copies, {"LOADJOB.BIN": job_bytes(case, layout)},
                                    ("LOADOUT.BIN",), serial=case.serial)
    data = found["LOADOUT.BIN"]
    if data is None or len(data) < RECORD_SIZE:
        raise RunError(f"no LOADOUT.BIN (DOSBox exit status {status}):\n" + log)
    record = dict(zip(RECORD_NAMES, struct.unpack(RECORD_FORMAT, data[:RECORD_SIZE])))
    rest = data[RECORD_SIZE:]
    record["other_call_list"] = list(rest[:record["other_calls"]])
    record["console"] = rest[record["other_calls"]:record["other_calls"] + record["console_length"]]
    return record


def register_names(mask):
    return ", ".join(name for bit, name in enumerate(REGISTERS) if mask & 1 << bit)


def header_problems(record, file_header, layout):
    problems = []
    if record["header_before"] != file_header:
        problems.append("the header the loader read is not the file's")
    if record["header_after"] != record["header_before"]:
        problems.append(f"the init changed the header: {record['header_after'].hex(' ')}")
    next_driver, attributes, strategy, interrupt = struct.unpack("<IHHH", file_header[:10])
    if next_driver != 0xFFFFFFFF or attributes != 0x8000 or file_header[10:] != HEADER_NAME:
        problems.append(f"header {file_header.hex(' ')}: not FFFF:FFFF, 8000h, {HEADER_NAME.decode()}")
    if not (len(file_header) <= strategy < layout["resident_end"] and len(file_header) <= interrupt < layout["resident_end"]):
        problems.append(f"strategy {strategy:04X}h or interrupt {interrupt:04X}h outside the resident bytes")
    return problems


def case_problems(case, record, file_header, layout):
    if record["outcome"] != 0:
        return [f"loader: {OUTCOMES.get(record['outcome'], 'unknown outcome')}"]
    problems = header_problems(record, file_header, layout)
    if layout["resident_end"] > MOST_RESIDENT:
        problems.append(f"{layout['resident_end']} bytes resident, more than {MOST_RESIDENT}")
    if record["init_status"] != DONE:
        problems.append(f"init status {record['init_status']:04X}h, not {DONE:04X}h")
    if (record["break_segment"], record["break_offset"]) != (0, layout["resident_end"]):
        problems.append(f"break address {record['break_segment']:04X}h paragraphs in, offset "
                        f"{record['break_offset']:04X}h; the resident end is {layout['resident_end']:04X}h")
    for routine in ("init_strategy", "init_interrupt", "later_strategy", "later_interrupt"):
        if record[f"{routine}_registers"]:
            problems.append(f"{routine.replace('_', ' ')} changed {register_names(record[routine + '_registers'])}")
    if record["init_request_changes"]:
        problems.append(f"the init changed {record['init_request_changes']} byte(s) of the request")
    disallowed = sorted(set(record["other_call_list"]) - ALLOWED_DOS_CALLS)
    if disallowed:
        problems.append("called DOS functions " + ", ".join(f"{f:02X}h" for f in disallowed))
    # At every DOS call the init makes: interrupts as DOS called it, the
    # trap flag clear.
    interrupts_off = case.options & OPTION_INTERRUPTS_OFF
    if record["init_dos_flags_set"] & TRAP_FLAG:
        problems.append("called DOS with the trap flag set")
    if record["init_dos_flags_set" if interrupts_off else "init_dos_flags_clear"] & INTERRUPT_FLAG:
        problems.append("called DOS with interrupts " + ("on" if interrupts_off else "off") + ", called with them "
                        + ("off" if interrupts_off else "on"))
    if not record["guard_intact"]:
        problems.append(f"wrote past {guard_offset(case, layout):04X}h, the end of the memory it may use")
    if record["console"] != case.console:
        problems.append(f"console {record['console']!r}, expected {case.console!r}")
    if record["table_after"] != case.table_after:
        problems.append(f"table {record['table_after'].hex(' ')}, expected {case.table_after.hex(' ')}")
    if record["equipment_after"] != case.equipment_after:
        problems.append(f"equipment word {record['equipment_after']:04X}, expected {case.equipment_after:04X}")
    if record["timeouts_after"] != case.timeouts_after:
        problems.append(f"timeouts {record['timeouts_after'].hex(' ')}, expected {case.timeouts_after.hex(' ')}")
    if record["later_status"] != DONE:
        problems.append(f"the later request's status {record['later_status']:04X}h, not {DONE:04X}h")
    changed = [what for bit, what in enumerate(LATER_CHANGES) if record["later_changes"] & 1 << bit]
    if changed:
        problems.append("the later request changed " + ", ".join(changed))
    return problems


def run_case(options, case, layout, file_header):
    started = time.monotonic()
    try:
        record = run_loader(options, case, layout)
        problems = case_problems(case, record, file_header, layout)
    except (RunError, OSError, subprocess.SubprocessError) as error:
        return False, f"FAIL {case.name}: {error}"
    stack = layout["program_end"] - layout["stack_bottom"]
    facts = f"{time.monotonic() - started:.1f} s, stack {stack - record['stack_untouched']} of {stack} bytes used"
    if case.below_boundary:
        facts += f", loaded at {record['driver_segment']:04X}:0000"
        if (record["driver_segment"] * 16 + case.below_boundary) % 0x10000:
            problems.append(f"loaded at {record['driver_segment']:04X}:0000, not {case.below_boundary} bytes below"
                            " a 64 KB boundary")
    if problems:
        return False, f"FAIL {case.name} ({facts}): " + "; ".join(problems)
    return True, f"PASS {case.name} ({facts})"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the COMTAB.SYS to load")
    parser.add_argument("--map", help="its linker map (default: beside it, COMTAB.SYS.map)")
    parser.add_argument("--dos-dir", default=os.path.join(SOURCE_DIR, "build", "dos386"),
                        help="folder holding LOADER.COM")
    parser.add_argument("--command-tool",
                        default=os.path.join(SOURCE_DIR, "build", "default", "tests", "comtab_command"))
    parser.add_argument("--command-table", default=os.path.join(SOURCE_DIR, "tests", "command_lines.txt"))
    parser.add_argument("--probe-table", default=os.path.join(SOURCE_DIR, "tests", "dos", "probe_lines.txt"))
    parser.add_argument("--driver-table", default=os.path.join(SOURCE_DIR, "tests", "dos", "driver_lines.txt"))
    parser.add_argument("--case", action="append", default=[], help="run only the cases of these names")
    add_run_options(parser)
    options = parser.parse_args()

    if not find_dosbox(options):
        return SKIPPED
    options.map = options.map or options.program + ".map"
    for needed in (options.program, options.map, os.path.join(options.dos_dir, "LOADER.COM"), options.command_tool):
        if not os.path.isfile(needed):
            print(f"{needed} not found (build it with: make dos, and the host side)", file=sys.stderr)
            return 2
    try:
        layout = driver_layout(options.map)
        cases = command_line_cases(options) + probe_cases(options) + driver_cases(options, layout)
        with open(options.program, "rb") as f:
            file_header = f.read(18)
    except (RunError, OSError, ValueError) as error:
        print(error, file=sys.stderr)
        return 2
    if options.case:
        cases = [case for case in cases if case.name in options.case]
    print(f"{options.program}: {os.path.getsize(options.program)} bytes, {layout['resident_end']} resident, "
          f"{layout['program_end']} with its data and stack")
    return run_in_parallel(options, lambda case: run_case(options, case, layout, file_header), cases,
                           "DOSBox driver runs")


if __name__ == "__main__":
    sys.exit(main())
