#!/usr/bin/env python3
"""Prints the terminal figures of comtab; asserts nothing.

    figures.py COMTAB [COMTAB_FRAME_BYTES]

On an 80x25 pseudo-terminal with TERM=xterm-256color and no COLORTERM:
- the bytes of the first screen (the survey with the question for COM3), in
  each colour mode and in a charset other than UTF-8;
- the processor time used while waiting at that prompt for 5 s;
- the wake-ups per second while waiting there for 10 s (voluntary context
  switches, from /proc), next to dialog's (bar: at most 1, goal 0);
- the time from exec to the first complete frame, median of 20 runs, next to
  dialog --yesno's on the same pseudo-terminal (when dialog is installed);
- with comtab_frame_bytes, the bytes of every later screen of two runs as an
  update and as a full repaint.
Exits non-zero only when comtab cannot be run.
"""

import fcntl
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import termios
import time

ROWS, COLUMNS = 25, 80
QUIET = 0.3         # seconds without output that end a frame


# The first screen's figure in each mode: what the environment sets.
FIRST_SCREEN_MODES = [
    ("16 colours", {"TERM": "xterm"}),
    ("256 colours", {}),
    ("24-bit", {"COLORTERM": "truecolor"}),
    ("no colour", {"NO_COLOR": "1"}),
    ("LC_ALL=C, 16 colours", {"TERM": "xterm", "LC_ALL": "C"}),
    ("LC_ALL=C, 256 colours", {"LC_ALL": "C"}),
]


def spawn(argv, settings=None):
    """Starts argv on a new pseudo-terminal; returns its pid, the terminal
    and the moment of its exec, which the child reports through a pipe."""
    env = {k: v for k, v in os.environ.items() if k not in ("COLORTERM", "NO_COLOR", "TMUX", "STY")}
    env["TERM"] = "xterm-256color"
    env["LC_ALL"] = "C.UTF-8"
    env.update(settings or {})
    report, tell = os.pipe()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        try:
            os.write(tell, struct.pack("d", time.monotonic()))
            os.execvpe(argv[0], argv, env)
        finally:
            os._exit(127)
    os.close(tell)
    started = struct.unpack("d", os.read(report, 8))[0]
    os.close(report)
    return pid, fd, started


def first_frame(fd, limit=5.0):
    """The output up to the first pause, and when its last byte came."""
    data, last = b"", None
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], QUIET if data else limit)
        if not ready:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        data += chunk
        last = time.monotonic()
    return data, last


def stop(pid, fd):
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    os.close(fd)


def cpu_seconds(pid):
    """Time on a processor, to the nanosecond (the scheduler's count, where
    /proc/PID/stat counts in 10 ms ticks)."""
    with open("/proc/%d/schedstat" % pid) as f:
        return int(f.read().split()[0]) / 1e9


def idle_rate(argv, count, seconds):
    """How fast count(pid) grows, per second, while the program waits at its
    first prompt with nothing typed."""
    pid, fd, _ = spawn(argv)
    first_frame(fd)
    before, start = count(pid), time.monotonic()
    while time.monotonic() - start < seconds:
        if select.select([fd], [], [], 0.5)[0]:
            os.read(fd, 65536)
    grown = count(pid) - before
    elapsed = time.monotonic() - start
    stop(pid, fd)
    return grown / elapsed


def idle_cpu(argv, seconds=5.0):
    """Per cent of one core."""
    return 100.0 * idle_rate(argv, cpu_seconds, seconds)


def voluntary_switches(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    return 0


def idle_wakeups(argv, seconds=10.0):
    """Wake-ups per second at the first prompt: each time the process gave up
    the processor of its own accord, it had been woken before."""
    return idle_rate(argv, voluntary_switches, seconds)


def time_to_frame(programs, runs=20):
    """Median milliseconds from exec to the end of the first frame, for each
    program; the runs take turns, so that both see the same machine."""
    times = [[] for _ in programs]
    for _ in range(runs):
        for i, argv in enumerate(programs):
            pid, fd, started = spawn(argv)
            _, last = first_frame(fd)
            stop(pid, fd)
            if last is not None:
                times[i].append(1000.0 * (last - started))
    return [statistics.median(t) if t else float("nan") for t in times]


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    comtab = os.path.abspath(sys.argv[1])
    if not os.access(comtab, os.X_OK):
        print("cannot run " + comtab)
        return 1
    dialog = shutil.which("dialog")
    dialog_argv = [dialog, "--yesno", "Do you want to FILL the EMPTY COM3", "7", "44"] if dialog else None

    print("first screen (ncursesw drawing the same screen: 1622 bytes; aim 0.8 of it: %d):" % int(1622 * 0.8))
    for name, settings in FIRST_SCREEN_MODES:
        pid, fd, _ = spawn([comtab], settings)
        frame, _ = first_frame(fd)
        stop(pid, fd)
        print("  %-22s %5d bytes = %.2f of ncursesw" % (name, len(frame), len(frame) / 1622))

    print("waiting at a prompt for 5 s: comtab %.2f%% of one core" % idle_cpu([comtab]), end="")
    print(", dialog %.2f%%" % idle_cpu(dialog_argv) if dialog_argv else " (dialog not installed)")

    print("wake-ups per second waiting at a prompt for 10 s (bar at most 1, goal 0): comtab %.2f"
          % idle_wakeups([comtab]), end="")
    print(", dialog %.2f" % idle_wakeups(dialog_argv) if dialog_argv else " (dialog not installed)")

    if dialog_argv:
        ours, theirs = time_to_frame([[comtab], dialog_argv])
        print("exec to first complete frame, median of 20: comtab %.2f ms, dialog --yesno %.2f ms (%.2f of it)"
              % (ours, theirs, ours / theirs))
    else:
        print("exec to first complete frame, median of 20: comtab %.2f ms (dialog not installed)"
              % time_to_frame([[comtab]])[0])

    if len(sys.argv) == 3:
        sys.stdout.flush()
        subprocess.run([sys.argv[2]], check=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
