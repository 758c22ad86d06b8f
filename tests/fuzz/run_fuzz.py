#!/usr/bin/env python3
"""Builds a libFuzzer target with clang and fuzzes it for a bounded time:
the key decoder (--target keys) or the command line (--target command-line).
Prints one line of figures; on a finding, the fuzzer's report, the input
that caused it and how to run it again. Exit status 77 when clang is not
installed, so the test shows as skipped rather than passed."""

import argparse
import os
import re
import subprocess
import sys

FLAGS = ["-std=c++20", "-g", "-O1", "-Wall", "-Wextra", "-Werror",
         "-fsanitize=fuzzer,address,undefined", "-fno-sanitize-recover=all"]

# Steps of the target's input format (see key_decoder_fuzz.cpp): the index
# into its table of clock steps; 3 is just under the Esc wait, 4 the wait.
NOW, ONE_MS, WAIT_LESS_ONE, WAIT = 0, 1, 3, 4

# Starting points, as (clock step, take every key, bytes) records: the keys of
# everyday terminals, whole and split at the wait's edge.
SEEDS = {
    "arrows": [(NOW, True, b"\x1b[A\x1b[B\x1bOC\x1bOD")],
    "lone-esc": [(NOW, True, b"\x1b"), (WAIT, True, b"y")],
    "esc-then-sequence-in-time": [(NOW, False, b"\x1b"), (WAIT_LESS_ONE, True, b"[A")],
    "esc-esc": [(NOW, True, b"\x1b\x1b"), (WAIT, True, b"")],
    "function-keys": [(NOW, True, b"\x1b[11~\x1b[24~\x1b[[E\x1bOP")],
    "modified": [(NOW, True, b"\x1b[1;5A\x1b[3;2~\x1bO5P")],
    "mouse-report": [(NOW, True, b"\x1b[<0;12;5M"), (ONE_MS, True, b"n")],
    "utf8-split": [(NOW, False, b"\xc3"), (ONE_MS, True, b"\xa9\xe2\x94"), (WAIT, True, b"\x80")],
    "alt-key": [(NOW, True, b"\x1by\x1b\xc3\xa9")],
}


# Command-line seeds: 8 table bytes, then the prefix from its length byte on.
POWER_ON = bytes([0xF8, 0x03, 0xF8, 0x02, 0, 0, 0, 0])
COMMAND_SEEDS = {
    "list": b" /L",
    "fill-quiet": b" /F /Q",
    "set-and-fill": b" COM3=3E8 com4=0 /f",
    "joined": b"/F/Q",
    "twice": b" COM1=1 COM1=2",
    "help": b" /?",
    "no-cr": None,
}


def command_seed(tail):
    if tail is None:
        return POWER_ON + bytes([127]) + b"/L" + b" " * 125
    return POWER_ON + bytes([len(tail)]) + tail + b"\r"


def seed_bytes(records):
    """A record holds at most 15 bytes; longer data goes on in records that
    arrive at the same moment."""
    out = bytearray()
    for step, take_all, data in records:
        while True:
            piece, data = data[:15], data[15:]
            out.append(len(piece) | step << 4 | (0x80 if take_all and not data else 0))
            out += piece
            if not data:
                break
            step = NOW
    return bytes(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--compiler", required=True)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--work-dir", required=True)
    parser.add_argument("--seconds", type=int, required=True)
    parser.add_argument("--target", choices=("keys", "command-line"), default="keys")
    parser.add_argument("sources", nargs="+")
    args = parser.parse_args()

    if not os.path.isfile(args.compiler) or not os.access(args.compiler, os.X_OK):
        print(f"clang++ is not installed; the {args.target} fuzz is skipped")
        return 77

    here = os.path.dirname(os.path.abspath(__file__))
    name = "key_decoder" if args.target == "keys" else "command_line"
    binary = os.path.join(args.work_dir, f"{name}_fuzz")
    corpus = os.path.join(args.work_dir, "corpus")
    seeds = os.path.join(args.work_dir, "seeds")
    findings = os.path.join(args.work_dir, "findings") + os.sep
    for folder in (corpus, seeds, findings):
        os.makedirs(folder, exist_ok=True)

    build = [args.compiler, *FLAGS, "-I", args.source_dir, *args.sources, "-o", binary]
    built = subprocess.run(build, capture_output=True, text=True)
    if built.returncode != 0:
        print(" ".join(build))
        print(built.stdout + built.stderr)
        return 1

    if args.target == "keys":
        seed_files = {seed: seed_bytes(records) for seed, records in SEEDS.items()}
    else:
        seed_files = {seed: command_seed(tail) for seed, tail in COMMAND_SEEDS.items()}
    for seed, data in seed_files.items():
        with open(os.path.join(seeds, seed), "wb") as f:
            f.write(data)

    # New inputs go to the first folder, which lasts from run to run in the
    # build tree; libFuzzer's own exit codes for a finding (77 among them)
    # would read as "skipped", so both are set to 1.
    fuzz = [binary, f"-max_total_time={args.seconds}", "-timeout=10", "-rss_limit_mb=1024",
            f"-max_len={1024 if args.target == 'keys' else 8 + 128}",
            "-error_exitcode=1", "-timeout_exitcode=1",
            f"-dict={os.path.join(here, 'keys.dict' if args.target == 'keys' else 'command_line.dict')}",
            f"-artifact_prefix={findings}", "-print_final_stats=1", corpus, seeds]
    ran = subprocess.run(fuzz, capture_output=True, text=True)
    report = ran.stdout + ran.stderr
    if ran.returncode != 0:
        print(report[-6000:])
        for line in report.splitlines():
            if re.match(r"key decoder:|command line:|==\d+==ERROR|SUMMARY:|ALARM:", line):
                print(line)
        found = re.findall(r"Test unit written to (\S+)", report)
        if found:
            print(f"the input: {found[-1]}; to run it again: {binary} {found[-1]}")
        return 1

    runs = re.search(r"stat::number_of_executed_units:\s*(\d+)", report)
    done = re.search(r"Done (\d+) runs in (\d+) second", report)
    size = len(os.listdir(corpus))
    print(f"{name.replace('_', ' ')} fuzz: {runs.group(1) if runs else '?'} inputs in "
          f"{done.group(2) if done else args.seconds} s, corpus of {size} inputs, no finding")
    return 0


if __name__ == "__main__":
    sys.exit(main())
