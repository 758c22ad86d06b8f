#!/usr/bin/env python3
"""The real comtab with the unattended command line: each argument list runs
without a terminal (a new session, no controlling terminal, stdin from
/dev/null, and TERM=dumb, which the full-screen program refuses) on the
host's simulated table, which starts as COM1 3F8, COM2 2F8, COM3 and COM4
empty, and must give exactly this standard output, standard error and exit
status.

  arguments_test.py COMTAB
"""

import os
import pty
import select
import subprocess
import sys

POWER_ON = "COM1 3F8\nCOM2 2F8\nCOM3 none\nCOM4 none\n"
FILLED = "COM1 3F8\nCOM2 2F8\nCOM3 3E8 (written)\nCOM4 2E8 (written)\n"
NO_TERMINAL = "no controlling terminal"
USAGE = """\
Usage: COMTAB [/L] [/F] [/P] [/E] [/Q] [COMn=address ...]
COMTAB alone shows the BIOS table of COM1 to COM4 full-screen and asks about
each empty slot. With arguments (/ or -, either case) it runs unattended:
  /L            list each slot's address, or none
  /F            give each empty slot its usual address (3F8, 2F8, 3E8, 2E8)
  COMn=address  set slot n (1 to 4) to 1 to 4 hex digits, e.g. COM3=3E8
  COMn=0        empty slot n
  /P            probe each address; /F /P fills only where a UART answers
  /E            set the equipment word's port count and missing timeouts
  /Q            list nothing (with /F, /E or COMn=)
  /?            this text (also /H and /HELP)
/F, /E and COMn= list the table after writing; a bad line writes nothing.
ERRORLEVEL:
  0 to 4        the number of slots /F filled (0 without /F)
  255           a bad command line, which changes nothing
At boot (COMTAB.SYS is the driver form):
  AUTOEXEC.BAT  COMTAB /F /E /Q
  CONFIG.SYS    DEVICE=C:\\COMTAB.SYS /F /E /Q
/P is left out: probing writes to each address and may disturb another card
/E is in: a filled port gets an INT 14h timeout; the equipment word counts it
"""

HOST_USAGE = ("Usage: comtab [--help | --version]\n"
              "       comtab [--] [/L] [/F] [/P] [/E] [COMn=address ...] [/Q]\n")

# (arguments, status, stdout, stderr); a stderr of NO_TERMINAL stands for the
# full-screen program, which finds no terminal here.
CASES = [
    (["/L"], 0, POWER_ON, ""),
    (["-l"], 0, POWER_ON, ""),
    (["/F"], 2, FILLED, ""),
    (["/F", "/Q"], 2, "", ""),
    (["/f/q"], 2, "", ""),
    (["COM3=3E8", "com4=2e8"], 0, "COM1 3F8\nCOM2 2F8\nCOM3 3E8 (written)\nCOM4 2E8 (written)\n", ""),
    # The arguments make one tail, as on DOS, so blanks inside one split it.
    (["COM1=0 /F"], 3, "COM1 3F8 (written)\nCOM2 2F8\nCOM3 3E8 (written)\nCOM4 2E8 (written)\n", ""),
    (["COM2=FFF8"], 0, "COM1 3F8\nCOM2 FFF8 (written)\nCOM3 none\nCOM4 none\n", ""),
    (["COM2=FFFF"], 255, "", "comtab: not a serial port address (100 to FFF8, a multiple of 8): COM2=FFFF\n"),
    (["COM2=3F8"], 255, "", "comtab: 3F8 is COM1: COM2=3F8\n"),
    (["COM1=2F8", "COM2=3F8"], 0, "COM1 2F8 (written)\nCOM2 3F8 (written)\nCOM3 none\nCOM4 none\n", ""),
    (["/F", "/E"], 2, FILLED + "serial ports in the equipment word: 4 (was 2)\n"
     "COM3 timeout: 01 (was 0)\nCOM4 timeout: 01 (was 0)\n", ""),
    (["/X"], 255, "", "comtab: unknown switch: /X (comtab --help lists them)\n"),
    (["/F", "extra"], 255, "", "comtab: unknown argument: extra\n"),
    (["COM5=3E8"], 255, "", "comtab: no such slot: COM5=3E8\n"),
    (["COM3=3E8", "COM3=2E8"], 255, "", "comtab: slot set twice: COM3=2E8\n"),
    (["/Q"], 255, "", "comtab: /Q lists nothing, and nothing else is asked for: /Q\n"),
    (["/Q", "/L"], 255, "", "comtab: /Q lists nothing, and /L only lists: /Q /L\n"),
    (["//L"], 255, "", "comtab: unknown switch: //L (comtab --help lists them)\n"),
    (["x" * 300], 255, "", "comtab: the command line is too long: 300 bytes, at most 255\n"),
    # A tail holds 255 bytes: one argument of 255 is taken, of 256 refused;
    # joined, the blank between two arguments counts (8 + 1 + 237 + 1 + 8
    # is 255).
    (["/L" + " " * 253], 0, POWER_ON, ""),
    (["/L" + " " * 254], 255, "", "comtab: the command line is too long: 256 bytes, at most 255\n"),
    (["COM3=3E8", " " * 237, "COM4=2E8"], 0, FILLED, ""),
    (["COM3=3E8", " " * 238, "COM4=2E8"], 255, "", "comtab: the command line is too long: 256 bytes, at most 255\n"),
    # -- first ends this build's options: the rest is the command line, even
    # what starts with --, and a -- later is the command line's own to read.
    # After -- the limit counts from the next argument.
    (["--", "/L"], 0, POWER_ON, ""),
    (["--", "/F", "/Q"], 2, "", ""),
    (["--", "--help"], 255, "", "comtab: unknown switch: --help (comtab --help lists them)\n"),
    (["--", "--"], 255, "", "comtab: unknown switch: -- (comtab --help lists them)\n"),
    (["/L", "--"], 255, "", "comtab: unknown switch: -- (comtab --help lists them)\n"),
    (["--", "/L" + " " * 253], 0, POWER_ON, ""),
    (["--", "/L" + " " * 254], 255, "", "comtab: the command line is too long: 256 bytes, at most 255\n"),
    (["--"], 69, "", NO_TERMINAL),
    (["--", " "], 69, "", NO_TERMINAL),
    # This build's own options, wrong: the same style of message, then the
    # usage, and status 64.
    (["--foo"], 64, "", "comtab: unknown option: --foo\n" + HOST_USAGE),
    (["--HELP"], 64, "", "comtab: unknown option: --HELP\n" + HOST_USAGE),
    (["--help=1"], 64, "", "comtab: unknown option: --help=1\n" + HOST_USAGE),
    (["--help", "extra"], 64, "", "comtab: extra argument: extra\n" + HOST_USAGE),
    (["--version", "--help"], 64, "", "comtab: extra argument: --help\n" + HOST_USAGE),
    (["--help", "--"], 64, "", "comtab: extra argument: --\n" + HOST_USAGE),
    (["--x\x01"], 64, "", "comtab: unknown option: --x^A\n" + HOST_USAGE),
    (["/F", "--help"], 255, "", "comtab: unknown switch: --help (comtab --help lists them)\n"),
    # Every spelling of help a user may try gives the usage.
    (["/?"], 0, USAGE, ""),
    (["/h"], 0, USAGE, ""),
    (["-H"], 0, USAGE, ""),
    (["/help"], 0, USAGE, ""),
    (["-HELP"], 0, USAGE, ""),
    (["-h"], 0, USAGE, ""),
    (["-help"], 0, USAGE, ""),
    (["/helpx"], 255, "", "comtab: unknown switch: /helpx (comtab --help lists them)\n"),
    # Blank arguments are no arguments: the full-screen program.
    ([""], 69, "", NO_TERMINAL),
    ([" ", "\t"], 69, "", NO_TERMINAL),
]


def listing_to_a_full_disk(comtab):
    """A listing (or the usage) that cannot be written is a failure: status
    74 and a message, which says when the pretend table (or equipment word)
    is not as the run found it, as the program compares them after the run:
    the changes are made all the same. A slot set to what it held is no
    change. Standard output to a pipe that takes it all is status 0 for the
    same lines (the CASES), so the 74 is the lost output's."""
    failures = 0
    lost = b"comtab: cannot write the listing: No space left on device"
    changed = b" (the table was changed all the same)"
    for arguments, message in [(["/L"], lost), (["/F"], lost + changed), (["COM3=3E8"], lost + changed),
                               (["COM1=3F8"], lost), (["/E"], lost), (["COM1=0", "/E"], lost + changed),
                               (["/?"], b"comtab: cannot write the usage: No space left on device"),
                               (["/F", "/Q"], None)]:
        with open("/dev/full", "wb") as full:
            r = subprocess.run([comtab, *arguments], stdout=full, stderr=subprocess.PIPE, timeout=10,
                               stdin=subprocess.DEVNULL, start_new_session=True, env=dict(os.environ, TERM="dumb"))
        # /Q writes nothing, so nothing is lost: the slots filled, as ever.
        status, err = (2, b"") if message is None else (74, message + b"\n")
        if r.returncode != status or r.stderr != err:
            print(f"FAIL {arguments!r} > /dev/full: status {r.returncode}, stderr {r.stderr!r}")
            failures += 1
    return failures


# An argument byte that is not text in the locale is shown as \xNN, a
# control byte as ^A, whatever else the locale prints as it is: E9h alone is
# no UTF-8 (nor ASCII), while C3h A9h is UTF-8's e with acute accent, which
# the C locale's ASCII lacks. (locale, argument, what the message shows.)
ECHOED = [
    ("C.UTF-8", b"COM3=3E8\xe9", b"not 1 to 4 hex digits: COM3=3E8\\xE9"),
    ("C", b"COM3=3E8\xe9", b"not 1 to 4 hex digits: COM3=3E8\\xE9"),
    ("C.UTF-8", b"x\xc3\xa9\x01y", b"unknown argument: x\xc3\xa9^Ay"),
    ("C", b"x\xc3\xa9\x01y", b"unknown argument: x\\xC3\\xA9^Ay"),
    # A character cut short, a C1 control, and an encoded surrogate.
    ("C.UTF-8", b"x\xc3 \xc2\x85 \xed\xa0\x80", b"unknown argument: x\\xC3"),
    ("C.UTF-8", b"\xc2\x85", b"unknown argument: \\xC2\\x85"),
    ("C.UTF-8", b"\xed\xa0\x80", b"unknown argument: \\xED\\xA0\\x80"),
    ("C.UTF-8", b"--\xe9", b"unknown option: --\\xE9"),
    ("C", b"--x\xc3\xa9", b"unknown option: --x\\xC3\\xA9"),
]


def echoed_bytes(comtab):
    failures = 0
    for locale, argument, shown in ECHOED:
        env = dict(os.environ, TERM="dumb", LC_ALL=locale)
        r = subprocess.run([comtab.encode(), argument], capture_output=True, timeout=10,
                           stdin=subprocess.DEVNULL, start_new_session=True, env=env)
        status = 64 if argument.startswith(b"--") else 255
        first_line = r.stderr.split(b"\n")[0]
        if r.returncode != status or r.stdout or first_line != b"comtab: " + shown:
            print(f"FAIL {argument!r} in {locale}: status {r.returncode}, stderr {r.stderr!r}, expected {shown!r}")
            failures += 1
    return failures


def options_to_a_full_disk(comtab):
    """A usage or version that cannot be written is a failure of its own
    (74, an output error as sysexits has it), said on stderr."""
    failures = 0
    for option, message in [("--help", b"comtab: cannot write the usage: No space left on device\n"),
                            ("--version", b"comtab: cannot write the version: No space left on device\n")]:
        with open("/dev/full", "wb") as full:
            r = subprocess.run([comtab, option], stdout=full, stderr=subprocess.PIPE, timeout=10,
                               stdin=subprocess.DEVNULL, start_new_session=True)
        if r.returncode != 74 or r.stderr != message:
            print(f"FAIL {option} > /dev/full: status {r.returncode}, stderr {r.stderr!r}")
            failures += 1
    return failures


PRETEND = b"comtab: this build lists a pretend table held for the run, not this machine's"


def pretend_table_said_to_a_person(comtab):
    """With standard error on a terminal, a listing is preceded there by one
    line saying the table is a pretend one; the listing itself stays the DOS
    program's. Piped, and for the usage or a refused line, nothing is added."""
    failures = 0
    for arguments, said in [(["/L"], True), (["/F", "/Q"], False), (["/?"], False), (["/X"], False)]:
        leader, follower = pty.openpty()
        try:
            r = subprocess.run([comtab, *arguments], stdout=subprocess.PIPE, stderr=follower, timeout=10,
                               stdin=subprocess.DEVNULL, start_new_session=True)
            os.close(follower)
            follower = -1
            err = b""
            while select.select([leader], [], [], 0.5)[0]:
                try:
                    chunk = os.read(leader, 4096)
                except OSError:
                    break
                if not chunk:
                    break
                err += chunk
        finally:
            if follower != -1:
                os.close(follower)
            os.close(leader)
        lines = err.replace(b"\r\n", b"\n").split(b"\n")
        if (lines[0] == PRETEND) != said or (said and r.stdout != POWER_ON.encode()):
            print(f"FAIL {arguments!r} with stderr on a terminal: stderr {err!r}, stdout {r.stdout!r}")
            failures += 1
    return failures


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    failures = 0
    for arguments, status, out, err in CASES:
        env = os.environ if err == NO_TERMINAL else dict(os.environ, TERM="dumb")
        r = subprocess.run([sys.argv[1], *arguments], capture_output=True, timeout=10,
                           stdin=subprocess.DEVNULL, start_new_session=True, env=env)
        got_err = r.stderr.decode("latin-1")
        err_ok = NO_TERMINAL in got_err if err == NO_TERMINAL else got_err == err
        if r.returncode != status or r.stdout.decode("latin-1") != out or not err_ok:
            print(f"FAIL {arguments!r}: status {r.returncode}, stdout {r.stdout!r}, stderr {r.stderr!r}")
            failures += 1
    failures += listing_to_a_full_disk(sys.argv[1])
    failures += options_to_a_full_disk(sys.argv[1])
    failures += echoed_bytes(sys.argv[1])
    failures += pretend_table_said_to_a_person(sys.argv[1])
    print(f"{len(CASES)} argument lists, the listing and options to a full disk, {len(ECHOED)} echoed "
          f"arguments and the pretend table's notice, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
