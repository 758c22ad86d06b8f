#!/usr/bin/env python3
"""Checks the harness's count of the program's instructions (the job item
trace, which scripts/xt-estimate prices) against what can be known without
it.

  check_trace.py --program COMTAB.COM --map COMTAB.map [--dos-dir DIR]

Runs the walk of the default table (com3-yes-then-redisplay) in DOSBox with
every instruction of COMTAB.COM counted, and holds the trace to:
- each segment of keys: its histogram adds up to its count, the count at
  its last INT 10h call is no more than that, and no histogram word
  wrapped;
- every offset the trap came back to is the first byte of an instruction
  of the program's code as objdump decodes it (the trap stops at
  instruction boundaries and the offsets are the program's);
- the start-up's REP STOSW, which zeroes .bss a word at a time, is counted
  once for each word, as many as the linker's map gives between the ends
  of .bss: a string instruction's iterations are counted one by one;
- one segment for each key the walk takes and one more, as the call log;
- a REPE SCAS, which DOSBox runs to its end before it traps, is counted
  once for each byte or word it compares, as a REP STOS is: CONCHECK.COM
  beside the program writes a run of 30 equal bytes twice at one place, and
  the run loop's REPE SCASB (the program's only one) must count 29 for
  each, and the REPE SCASW after it, which compares a run with the
  console's copy of the page, once for the first (whose first cell differs
  from the cleared copy) and 30 times for the second (the copy equal
  throughout).

Exit status: 0 all well, 1 a check failed, 2 bad use, 77 dosbox or objdump
is not installed (CTest counts that as skipped).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import types

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import run_dosbox  # noqa: E402

SCENARIO = "com3-yes-then-redisplay"
SKIPPED = 77


def instruction_starts(program):
    """{offset: text} of each instruction objdump decodes from offset 100h."""
    done = subprocess.run(["objdump", "-D", "-b", "binary", "-m", "i8086", "--adjust-vma=0x100", program],
                          stdout=subprocess.PIPE, check=True)
    starts = {}
    for line in done.stdout.decode("ascii", "replace").splitlines():
        found = re.match(r"^\s*([0-9a-f]+):\t(?:[0-9a-f]{2} )+\s*\t(.*)$", line)
        if found:
            starts[int(found.group(1), 16)] = found.group(2)
    return starts


def bss_words(map_path):
    """The words the start-up zeroes: .bss from the map, the odd byte
    rounded up."""
    with open(map_path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    bounds = []
    for names in (("__bss_start", "__bss_end"), ("_BssStart", "_BssLimit")):
        values = [re.search(r"^\s*(?:0x|0000:)([0-9a-fA-F]+)[*+]?\s+" + name + r"\b", text, re.M) for name in names]
        if all(values):
            bounds = [int(v.group(1), 16) for v in values]
            break
    if not bounds:
        raise run_dosbox.RunError(f"{map_path} gives neither __bss_start and __bss_end nor _BssStart and _BssLimit")
    return (bounds[1] - bounds[0] + 1) // 2


def problems_of(trace, starts, words, keys_taken):
    problems = []
    if trace["overflow"]:
        problems.append("a histogram word wrapped")
    if len(trace["segments"]) != keys_taken + 1:
        problems.append(f"{len(trace['segments'])} segments for {keys_taken} keys taken")
    for number, segment in enumerate(trace["segments"]):
        total = sum(segment["histogram"].values()) + segment["beyond"]
        if total != segment["instructions"]:
            problems.append(f"segment {number}: the histogram adds up to {total}, "
                            f"the count is {segment['instructions']}")
        if segment["before_last_call"] > segment["instructions"]:
            problems.append(f"segment {number}: {segment['before_last_call']} instructions before the last "
                            f"INT 10h call, of {segment['instructions']}")
        if segment["beyond"]:
            problems.append(f"segment {number}: {segment['beyond']} instructions past the histogram's offsets")
        strays = sorted(offset for offset in segment["histogram"] if offset not in starts)
        if strays:
            problems.append(f"segment {number}: the trap came back to {len(strays)} offsets that start no "
                            f"instruction, the first {strays[0]:04X}h")
    zeroing = next((offset for offset in sorted(starts) if re.match(r"rep stos %ax", starts[offset])), None)
    if zeroing is None:
        problems.append("no REP STOSW in the program")
    elif trace["segments"] and trace["segments"][0]["histogram"].get(zeroing) != words:
        problems.append(f"the start-up's REP STOSW at {zeroing:04X}h counted "
                        f"{trace['segments'][0]['histogram'].get(zeroing, 0)} times, for {words} words of .bss")
    return problems


# The run written twice at one place, and what the scans of its bytes and of
# the copy then count: see the docstring.
SCAN_SCRIPT = b"clear\r\ncolour 14 1\r\nmove 3 1\r\ntext 41*30\r\nmove 3 1\r\ntext 41*30\r\n"
RUN_BYTE_SCANS = 29 + 29
RUN_COPY_SCANS = 1 + 30


def scan_problems(trace, starts):
    """The counts of the run loop's REPE SCASB and the REPE SCASW after it,
    against what the script makes them compare."""
    run = next((offset for offset in sorted(starts) if re.match(r"repz scas %es:\(%di\),%al", starts[offset])), None)
    if run is None:
        return ["no REPE SCASB in CONCHECK.COM"]
    copy = next((offset for offset in sorted(starts)
                 if offset > run and re.match(r"repz scas %es:\(%di\),%ax", starts[offset])), None)
    if copy is None:
        return ["no REPE SCASW after the REPE SCASB in CONCHECK.COM"]
    histogram = trace["segments"][0]["histogram"]
    problems = []
    for offset, name, expected in ((run, "REPE SCASB", RUN_BYTE_SCANS), (copy, "REPE SCASW", RUN_COPY_SCANS)):
        if histogram.get(offset, 0) != expected:
            problems.append(f"CONCHECK.COM's {name} at {offset:04X}h counted {histogram.get(offset, 0)} times, "
                            f"for {expected} comparisons")
    return problems


def run_scan_script(options):
    """The trace of CONCHECK.COM, beside the program, performing SCAN_SCRIPT."""
    run = types.SimpleNamespace(program=os.path.join(os.path.dirname(options.program), "CONCHECK.COM"),
                                dos_dir=options.dos_dir, cycles=options.cycles, timeout=options.timeout,
                                keep=options.keep, dosbox=options.dosbox)
    job = run_dosbox.job_text(run_dosbox.HOST_TABLE, [], run_dosbox.COMMAND_IDLE_LIMIT, None, ["sp top", "trace"])
    dump = run_dosbox.dosbox_dump(run, job, "cga", {"SCRIPT.TXT": SCAN_SCRIPT})
    if dump["outcome"] != 0 or dump["exit_code"] != 0 or dump["trace"] is None:
        raise run_dosbox.RunError(f"CONCHECK.COM did not perform the scan script (outcome {dump['outcome']}, "
                                  f"exit code {dump['exit_code']}, {dump['stderr']!r})")
    return dump["trace"], run.program


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--map", required=True)
    parser.add_argument("--dos-dir", default=os.path.join(run_dosbox.SOURCE_DIR, "build", "dos386"),
                        help="the folder holding HARNESS.COM")
    parser.add_argument("--scenarios", default=os.path.join(run_dosbox.SOURCE_DIR, "tests", "scenarios.txt"))
    run_dosbox.add_run_options(parser)
    options = parser.parse_args()
    if shutil.which("objdump") is None:
        print("objdump (binutils) is not installed: skipping the trace check")
        return SKIPPED
    if not run_dosbox.find_dosbox(options):
        return SKIPPED
    try:
        table, keys_text, _ = run_dosbox.load_scenarios(options.scenarios)[SCENARIO]
        keys = run_dosbox.parse_key_script(keys_text)
        run = types.SimpleNamespace(program=options.program, dos_dir=options.dos_dir, cycles=options.cycles,
                                    timeout=options.timeout, keep=options.keep, dosbox=options.dosbox,
                                    idle_limit=run_dosbox.idle_poll_limit())
        dump = run_dosbox.run_in_dosbox(run, table, keys, "cga", items=["sp top", "trace"])
        if dump["trace"] is None:
            raise run_dosbox.RunError("the harness wrote no TRACE.BIN")
        problems = problems_of(dump["trace"], instruction_starts(options.program), bss_words(options.map),
                               dump["keys_used"])
        scans, checker = run_scan_script(options)
        problems += scan_problems(scans, instruction_starts(checker))
    except (run_dosbox.RunError, OSError, subprocess.SubprocessError, KeyError) as error:
        print(f"FAIL {options.program}: {error}")
        return 1
    counts = ", ".join(str(s["before_last_call"]) for s in dump["trace"]["segments"])
    if problems:
        print(f"FAIL {options.program}: " + "; ".join(problems))
        return 1
    print(f"PASS {options.program}: instructions of each screen of {SCENARIO} up to its last drawing call: {counts}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
