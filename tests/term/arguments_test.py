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
COMTAB alone is the full-screen program: it shows the BIOS table of COM1 to
COM4 and asks about each empty slot. With arguments it runs unattended:
  /L            list the table: each slot's address, or none
  /F            fill each empty slot with its usual address
  COMn=address  set slot n (1 to 4) to 1 to 4 hex digits, e.g. COM3=3E8
  COMn=0        empty slot n
  /P            probe each address; /F /P fills only where a UART answers
  /E            set the equipment word's count of serial ports to the table's
  /Q            list nothing (with /F, /E or COMn=)
  /?            this text (so do /H and /HELP)
/F, /E and COMn= list the table after writing it; nothing is written unless
the whole line is good. Usual addresses: COM1 3F8, COM2 2F8, COM3 3E8,
COM4 2E8. Switches take / or - in either case.
ERRORLEVEL:
  0 to 4        the number of slots /F filled (0 without /F)
  255           a bad command line, which changes nothing
In AUTOEXEC.BAT, to fill the slots where a UART answers, quietly:
  COMTAB /F /P /E /Q
"""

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
    (["COM2=FFFF"], 0, "COM1 3F8\nCOM2 FFFF (written)\nCOM3 none\nCOM4 none\n", ""),
    (["/X"], 255, "", "comtab: unknown switch: /X (COMTAB /? lists them)\n"),
    (["/F", "extra"], 255, "", "comtab: unknown argument: extra\n"),
    (["COM5=3E8"], 255, "", "comtab: no such slot: COM5=3E8\n"),
    (["COM3=3E8", "COM3=2E8"], 255, "", "comtab: slot set twice: COM3=2E8\n"),
    (["/Q"], 255, "", "comtab: nothing to do: /Q\n"),
    (["x" * 300], 255, "", "comtab: the command line is longer than 255 bytes\n"),
    # A tail holds 255 bytes: one argument of 255 is taken, of 256 refused;
    # joined, the blank between two arguments counts (8 + 1 + 237 + 1 + 8
    # is 255).
    (["/L" + " " * 253], 0, POWER_ON, ""),
    (["/L" + " " * 254], 255, "", "comtab: the command line is longer than 255 bytes\n"),
    (["COM3=3E8", " " * 237, "COM4=2E8"], 0, FILLED, ""),
    (["COM3=3E8", " " * 238, "COM4=2E8"], 255, "", "comtab: the command line is longer than 255 bytes\n"),
    (["/F", "--help"], 255, "", "comtab: unknown switch: --help (COMTAB /? lists them)\n"),
    # Every spelling of help a user may try gives the usage.
    (["/?"], 0, USAGE, ""),
    (["/h"], 0, USAGE, ""),
    (["-H"], 0, USAGE, ""),
    (["/help"], 0, USAGE, ""),
    (["-HELP"], 0, USAGE, ""),
    (["-h"], 0, USAGE, ""),
    (["-help"], 0, USAGE, ""),
    (["/helpx"], 255, "", "comtab: unknown switch: /helpx (COMTAB /? lists them)\n"),
    # Blank arguments are no arguments: the full-screen program.
    ([""], 69, "", NO_TERMINAL),
    ([" ", "\t"], 69, "", NO_TERMINAL),
]


def listing_to_a_full_disk(comtab):
    """A listing that cannot be written is said on stderr; the status stays
    the slots filled, since the table was written all the same."""
    failures = 0
    for arguments, status in [(["/L"], 0), (["/F"], 2)]:
        with open("/dev/full", "wb") as full:
            r = subprocess.run([comtab, *arguments], stdout=full, stderr=subprocess.PIPE, timeout=10,
                               stdin=subprocess.DEVNULL, start_new_session=True, env=dict(os.environ, TERM="dumb"))
        if r.returncode != status or r.stderr != b"comtab: cannot write the listing: No space left on device\n":
            print(f"FAIL {arguments!r} > /dev/full: status {r.returncode}, stderr {r.stderr!r}")
            failures += 1
    return failures


def options_to_a_full_disk(comtab):
    """A usage or version that cannot be written is a failure of its own
    (74, an output error as sysexits has it), said on stderr."""
    failures = 0
    for option, message in [("--help", b"comtab: cannot write the usage\n"),
                            ("--version", b"comtab: cannot write the version\n")]:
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
    failures += pretend_table_said_to_a_person(sys.argv[1])
    print(f"{len(CASES)} argument lists, the listing and options to a full disk and the pretend table's "
          f"notice, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
