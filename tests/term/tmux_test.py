#!/usr/bin/env python3
"""comtab end to end in a real terminal.

Runs the real binary in detached tmux panes (a private tmux server, killed at
the end), types keys with send-keys and reads the screen back with
capture-pane -e. Every screen is checked cell by cell, characters and
colours, against what the emulated console shows for the same keys
(comtab_emulate). After each run: the exit status, the terminal's modes
(stty -a before and after), the cursor shown at column 1 below the last
screen, and the last screen still in place.

    tmux_test.py COMTAB COMTAB_EMULATE

Exit status 0 when every case passes, 1 when one fails, 77 without tmux.
Every wait is bounded, so a hung program fails a case instead of the run.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

DEFAULT_TABLE = "F8 03 F8 02 00 00 00 00"
WAIT = 10.0                      # seconds, for anything the program should do at once

# Key script words (tests/support/key_script.h) as tmux key names.
TMUX_KEYS = {"Space": "Space", "Enter": "Enter", "Esc": "Escape", "Up": "Up", "F1": "F1", "x03": "C-c"}

# PC colour number to ANSI colour number, the VGA palette, and the xterm
# 256-colour entries nearest it (worked out by hand from the palette's cube
# and grey ramp, as in the writer's unit tests).
ANSI_OF_PC = [0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15]
VGA = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
XTERM256_OF_PC = [16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231]

# DEC Special Graphics, which capture-pane marks with SO and SI, and what a
# terminal shows of the screens' characters under LC_ALL=C: single lines
# for every line and corner, ASCII stand-ins for the blocks, the square and
# the guillemets.
LINE_DRAWING = dict(zip("`abcdefghijklmnopqrstuvwxyz{|}~", "◆▒␉␌␍␊°±␤␋┘┐┌└┼⎺⎻─⎼⎽├┤┴┬│≤≥π≠£·"))
SHOWN_IN_ASCII = {"═": "─", "║": "│", "╒": "┌", "╓": "┌", "╔": "┌", "╕": "┐", "╖": "┐", "╗": "┐",
                  "╘": "└", "╙": "└", "╚": "└", "╛": "┘", "╜": "┘", "╝": "┘",
                  "█": "#", "▀": "#", "▄": "#", "■": "*", "«": "<", "»": ">"}

# Starts a command as the terminal's foreground job in a process group of
# its own under this parent, as a shell with job control does, so that a
# stop signal really stops it; with the signals that Python ignores at its
# start in their default state again, as a shell leaves them, and SIGTSTP
# ignored when IGNORE_TSTP is set, as a starter may leave it.
JOB = r"""
import os, signal, sys
signal.signal(signal.SIGTTOU, signal.SIG_IGN)
tty = os.open("/dev/tty", os.O_RDWR)
pid = os.fork()
if pid == 0:
    os.setpgid(0, 0)
    os.tcsetpgrp(tty, os.getpgrp())
    for s in (signal.SIGTTOU, signal.SIGPIPE, signal.SIGXFSZ):
        signal.signal(s, signal.SIG_DFL)
    if os.environ.get("IGNORE_TSTP"):
        signal.signal(signal.SIGTSTP, signal.SIG_IGN)
    os.execvp(sys.argv[1], sys.argv[1:])
try:
    os.setpgid(pid, pid)
except OSError:
    pass
_, status = os.waitpid(pid, 0)
os.tcsetpgrp(tty, os.getpgrp())
sys.exit(128 + os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status))
"""

WRAPPER = r"""#!/bin/sh
# Runs one command in a pane and records what a test needs afterwards.
cd "$1" || exit 1
shift
# A recorded run waits until its pane's output is piped to a file.
if [ -n "$RECORDED" ]; then
  while [ ! -e go ]; do sleep 0.02; done
fi
ulimit -c 0
[ -n "$IGNORE_HUP" ] && trap '' HUP
stty -a > before 2>&1
if [ -n "$REDIRECT" ]; then
  "$@" < /dev/null > /dev/null 2> stderr
else
  "$@" 2> stderr
fi
status=$?
stty -a > after 2>&1
echo $status > status.new
mv status.new status
exec sleep 600
"""


class Failure(Exception):
    pass


def wait_for(predicate, what, timeout=WAIT):
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.02)


# ---- screens -----------------------------------------------------------

class Pen:
    def __init__(self):
        self.fg = self.bg = None          # None, ("i", n) or ("rgb", 0xRRGGBB)
        self.bold = self.blink = self.reverse = self.underline = False

    def copy(self):
        p = Pen()
        p.fg, p.bg, p.bold, p.blink, p.reverse, p.underline = \
            self.fg, self.bg, self.bold, self.blink, self.reverse, self.underline
        return p

    def sgr(self, params):
        i = 0
        while i < len(params):
            v = params[i]
            if v == 0:
                self.__init__()
            elif v == 1:
                self.bold = True
            elif v == 22:
                self.bold = False
            elif v == 4:
                self.underline = True
            elif v == 24:
                self.underline = False
            elif v == 5:
                self.blink = True
            elif v == 25:
                self.blink = False
            elif v == 7:
                self.reverse = True
            elif v == 27:
                self.reverse = False
            elif 30 <= v <= 37:
                self.fg = ("i", v - 30)
            elif 90 <= v <= 97:
                self.fg = ("i", v - 90 + 8)
            elif v == 39:
                self.fg = None
            elif 40 <= v <= 47:
                self.bg = ("i", v - 40)
            elif 100 <= v <= 107:
                self.bg = ("i", v - 100 + 8)
            elif v == 49:
                self.bg = None
            elif v in (38, 48) and i + 4 < len(params) and params[i + 1] == 2:
                colour = ("rgb", (params[i + 2] << 16) | (params[i + 3] << 8) | params[i + 4])
                if v == 38:
                    self.fg = colour
                else:
                    self.bg = colour
                i += 4
            elif v in (38, 48) and i + 2 < len(params) and params[i + 1] == 5:
                colour = ("i", params[i + 2])
                if v == 38:
                    self.fg = colour
                else:
                    self.bg = colour
                i += 2
            i += 1


def parse_capture(text):
    """capture-pane -e output as rows of (character, Pen). tmux leaves out
    the cells after the last one written on a line, so rows may be short."""
    rows = []
    pen = Pen()
    lines = False
    for line in text.split("\n"):
        cells = []
        i = 0
        while i < len(line):
            if line[i] in "\x0e\x0f":
                lines = line[i] == "\x0e"
                i += 1
            elif line[i] == "\x1b":
                m = re.match(r"\x1b\[([0-9;]*)m", line[i:])
                if not m:
                    raise Failure("capture holds an unexpected sequence: %r" % line[i:i + 10])
                pen.sgr([int(p) if p else 0 for p in m.group(1).split(";")])
                i += m.end()
            else:
                cells.append((LINE_DRAWING.get(line[i], line[i]) if lines else line[i], pen.copy()))
                i += 1
        rows.append(cells)
    return rows


def parse_dump(text):
    """comtab_emulate's dump: 25 rows of 80 characters and of attributes."""
    lines = text.split("\n")
    screen = lines[lines.index("screen:") + 1:][:25]
    letters = lines[lines.index("attributes:") + 1:][:25]
    legend = next(l for l in lines if l.startswith("legend:"))
    attribute = {k: int(v, 16) for k, v in (item.split("=") for item in legend.split()[1:])}
    bells = int(next(l for l in lines if l.startswith("bells:")).split()[1])
    return [[(screen[r][c], attribute[letters[r][c]]) for c in range(80)] for r in range(25)], bells


def expected_pen(attribute, mode):
    fg, bg = attribute & 15, (attribute >> 4) & 7
    p = Pen()
    p.blink = bool(attribute & 0x80)
    if mode == "mono":
        # The desktop (blue) and the black of shadows and highlights keep the
        # terminal's colours, other backgrounds are reverse video, bright on
        # black (a title, a missing port) is underlined.
        p.bold = fg >= 8
        p.reverse = bg not in (0, 1)
        p.underline = bg == 0 and fg >= 8
    elif mode == "256":
        p.fg, p.bg = ("i", XTERM256_OF_PC[fg]), ("i", XTERM256_OF_PC[bg])
    elif mode == "truecolor":
        p.fg, p.bg = ("rgb", VGA[fg]), ("rgb", VGA[bg])
    else:
        p.fg, p.bg = ("i", ANSI_OF_PC[fg]), ("i", ANSI_OF_PC[bg])
    return p


def describe(pen):
    return "fg %s bg %s%s%s%s%s" % (pen.fg, pen.bg, " bold" if pen.bold else "", " blink" if pen.blink else "",
                                    " reverse" if pen.reverse else "", " underline" if pen.underline else "")


def first_difference(shown, expected, mode, shown_rows, expected_rows):
    """Compares shown rows (1-based numbers) with expected rows; None when equal."""
    for shown_row, expected_row in zip(shown_rows, expected_rows):
        line = shown[shown_row - 1] if shown_row - 1 < len(shown) else []
        for c in range(80):
            char, attribute = expected[expected_row - 1][c]
            want = expected_pen(attribute, mode)
            where = "row %d column %d" % (shown_row, c + 1)
            if c >= len(line):
                if char != " ":
                    return "%s: expected %r, nothing shown" % (where, char)
                continue
            got_char, got = line[c]
            if got_char != char:
                return "%s: expected %r, shown %r" % (where, char, got_char)
            if char == " ":
                same = (got.bg, got.reverse, got.underline) == (want.bg, want.reverse, want.underline)
            else:
                same = (got.fg, got.bg, got.bold, got.blink, got.reverse, got.underline) == \
                       (want.fg, want.bg, want.bold, want.blink, want.reverse, want.underline)
            if not same:
                return "%s (%r): expected %s, shown %s" % (where, char, describe(want), describe(got))
    return None


# ---- the tmux server and its panes ----------------------------------------

class Tmux:
    def __init__(self, work):
        self.socket = os.path.join(work, "tmux.sock")
        self.env = dict(os.environ, LC_ALL="C.UTF-8")
        self.env.pop("TMUX", None)

    def __call__(self, *args, check=True):
        r = subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null"] + list(args), capture_output=True,
                           text=True, timeout=WAIT, env=self.env)
        if check and r.returncode != 0:
            raise Failure("tmux %s: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    def kill(self):
        try:
            self("kill-server", check=False)
        except subprocess.TimeoutExpired:
            pass


class Pane:
    """One program run in its own session."""

    def __init__(self, tmux, work, name, columns, rows, command, env=None, ignore_hup=False, redirect=False,
                 job=False, recorded=False):
        self.tmux, self.name, self.binary = tmux, name, command[0]
        if job:
            command = [sys.executable, os.path.join(work, "job.py")] + command
        self.dir = os.path.join(work, name)
        os.makedirs(self.dir)
        settings = ["IGNORE_HUP=1"] if ignore_hup else []
        settings += ["REDIRECT=1"] if redirect else []
        settings += ["RECORDED=1"] if recorded else []
        # tmux names its panes a 256-colour terminal; the cases expect the 16
        # colours of an 8-colour entry unless they say otherwise.
        variables = ["%s=%s" % kv for kv in dict({"TERM": "screen"}, **(env or {})).items()]
        tmux("new-session", "-d", "-s", name, "-x", str(columns), "-y", str(rows), "--",
             "env", *settings, "sh", os.path.join(work, "wrapper.sh"), self.dir,
             "env", "-u", "COLORTERM", "-u", "NO_COLOR", *variables, *command)
        # Counts the bells the pane rings (run-shell is asynchronous: wait).
        tmux("set-hook", "-t", name, "alert-bell", "run-shell 'echo >> %s'" % os.path.join(self.dir, "bells"))
        self.shell = int(tmux("display", "-p", "-t", name, "#{pane_pid}").strip())
        self.tty = tmux("display", "-p", "-t", name, "#{pane_tty}").strip()
        # Every byte the program sends the terminal, from its first, into
        # the file "sent".
        if recorded:
            tmux("pipe-pane", "-O", "-t", name, "cat > %s" % os.path.join(self.dir, "sent"))
            open(os.path.join(self.dir, "go"), "w").close()

    def file(self, name):
        path = os.path.join(self.dir, name)
        return open(path, encoding="utf-8", errors="replace").read() if os.path.exists(path) else None

    def program(self, binary=None):
        """The pid of the program under test (binary, when the pane runs it
        from a shell of its own), below the wrapper."""
        binary = binary or self.binary

        def find():
            for pid in descendants(self.shell):
                try:
                    if os.readlink("/proc/%d/exe" % pid) == binary:
                        return pid
                except OSError:
                    pass
            return None
        return wait_for(find, "the program to start")

    def status(self):
        return int(wait_for(lambda: self.file("status"), "the program to end in " + self.name))

    def capture(self):
        return parse_capture(self.tmux("capture-pane", "-p", "-e", "-N", "-t", self.name))

    def text(self):
        return self.tmux("capture-pane", "-p", "-t", self.name)

    def cursor(self):
        flag, x, y = self.tmux("display", "-p", "-t", self.name, "#{cursor_flag} #{cursor_x} #{cursor_y}").split()
        return flag == "1", int(y) + 1, int(x) + 1

    def send(self, word):
        self.tmux("send-keys", "-t", self.name, TMUX_KEYS.get(word, word))

    def wait_screen(self, expected, mode, what, shown_rows=range(1, 26), expected_rows=None):
        expected_rows = expected_rows or shown_rows
        last = ["nothing captured"]

        def same():
            last[0] = first_difference(self.capture(), expected, mode, shown_rows, expected_rows)
            return last[0] is None
        try:
            wait_for(same, what)
        except Failure:
            raise Failure("%s never showed; last difference: %s\n%s" % (what, last[0], self.text()))

    def stty(self):
        r = subprocess.run(["stty", "-a", "-F", self.tty], capture_output=True, text=True, timeout=WAIT)
        return r.stdout

    def close(self):
        """Ends whatever of this run is left (a stopped program, say), by pid:
        the wrapper and everything below it."""
        for pid in [self.shell] + descendants(self.shell):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


def descendants(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            children = [int(p) for p in f.read().split()]
    except OSError:
        return []
    return [d for child in children for d in [child] + descendants(child)]


def process_state(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return None


# ---- the cases ---------------------------------------------------------------

class Context:
    def __init__(self, comtab, emulate, work):
        self.comtab, self.emulate, self.work = comtab, emulate, work
        self.tmux = Tmux(work)
        self.panes = []
        self.count = 0

    def pane(self, columns=80, rows=25, env=None, command=None, **options):
        self.count += 1
        p = Pane(self.tmux, self.work, "run%d" % self.count, columns, rows, command or [self.comtab], env, **options)
        self.panes.append(p)
        return p

    def run(self, keys, table=DEFAULT_TABLE):
        """The emulated console's screen and bell count after these keys."""
        r = subprocess.run([self.emulate, table, keys], capture_output=True, text=True, timeout=WAIT)
        if r.returncode != 0:
            raise Failure("comtab_emulate failed: " + r.stderr)
        return parse_dump(r.stdout)

    def screen(self, keys, table=DEFAULT_TABLE):
        return self.run(keys, table)[0]


def check_restored(pane, rows=25):
    # The size is the terminal's, not a mode the program may change.
    size = re.compile(r"rows \d+; columns \d+; ")
    before, after = pane.file("before"), pane.file("after")
    if size.sub("", before or "") != size.sub("", after or ""):
        raise Failure("terminal modes not restored:\nbefore: %s\nafter:  %s" % (before, after))
    visible, row, column = pane.cursor()
    if not visible or (row, column) != (rows, 1):
        raise Failure("cursor %s at row %d column %d, expected shown at row %d column 1"
                      % ("shown" if visible else "hidden", row, column, rows))


def as_is(screen):
    return screen


def in_ascii(screen):
    return [[(SHOWN_IN_ASCII.get(char, char), attribute) for char, attribute in row] for row in screen]


def walk(ctx, keys, mode="sixteen", env=None, shows=as_is, **options):
    """Types the keys one by one, each once its prompt shows; returns the pane
    after the program has ended, with the last screen checked. `shows` gives
    what the terminal shows of an emulated screen's characters."""
    pane = ctx.pane(env=env, **options)
    words = keys.split()
    for i, word in enumerate(words):
        prefix = " ".join(words[:i])
        pane.wait_screen(shows(ctx.screen(prefix)), mode, "the screen after '%s'" % prefix)
        if pane.cursor()[0]:
            raise Failure("cursor shown at the prompt after '%s'" % prefix)
        pane.send(word)
    status = pane.status()
    if status != 0:
        raise Failure("exit status %d, expected 0 (stderr: %r)" % (status, pane.file("stderr")))
    last, bells = ctx.run(keys)
    pane.wait_screen(shows(last), mode, "the last screen", range(1, 25))
    check_restored(pane)
    rung = lambda: (pane.file("bells") or "").count("\n")
    if bells:
        wait_for(lambda: rung() >= bells, "%d bells" % bells)
    time.sleep(0.1)
    if rung() != bells:
        raise Failure("%d bells rung, expected %d" % (rung(), bells))
    return pane


def case_walk_through_every_screen(ctx):
    """Survey and question, yes, confirmation, an arrow as no, the redisplay
    offer, no, the farewell, a key: every screen and the restored terminal."""
    walk(ctx, "y Space Up n Space")


def case_ctrl_c_ends_as_esc(ctx):
    """Ctrl-C is read as a key, not taken as a signal, and ends the program
    at a prompt as Esc does; standard streams redirected away from the
    terminal do no harm."""
    walk(ctx, "y Space x03", redirect=True)


def case_truecolor(ctx):
    walk(ctx, "y Esc", mode="truecolor", env={"COLORTERM": "truecolor"})


def case_no_color(ctx):
    walk(ctx, "Enter Space F1 Esc", mode="mono", env={"NO_COLOR": "1"})


def case_empty_no_color_is_colour(ctx):
    walk(ctx, "Esc", env={"NO_COLOR": ""})


def case_256_colours(ctx):
    """A terminal whose terminfo entry has 256 colours gets the palette's
    entries nearest the VGA's."""
    walk(ctx, "y Space Up n Space", mode="256", env={"TERM": "tmux-256color"})


# SGR parameters that choose a colour: the 8 colours and their bright
# forms, foreground and background, and the start of a 256-colour or 24-bit
# one.
COLOUR_PARAMETERS = set(range(30, 38)) | set(range(40, 48)) | set(range(90, 98)) | set(range(100, 108)) | {38, 48}


def colour_sequences(sent):
    """The SGR sequences in the bytes sent that choose a colour."""
    found = []
    for match in re.finditer(rb"\x1b\[([0-9;:]*)m", sent):
        parameters = [int(p) for p in re.split(rb"[;:]", match.group(1)) if p]
        if COLOUR_PARAMETERS & set(parameters):
            found.append(match.group())
    return found


def case_terminal_without_colours(ctx):
    """TERM=vt100 and TERM=xterm-mono, whose terminfo entries name no
    colours: every screen reads as under NO_COLOR, and not one colour is
    sent, even with COLORTERM=truecolor, which such a terminal may inherit
    from the one it runs in."""
    for env in ({"TERM": "vt100"}, {"TERM": "xterm-mono"}, {"TERM": "vt100", "COLORTERM": "truecolor"}):
        pane = walk(ctx, "y Space Up n Space", mode="mono", env=env, recorded=True)
        path = os.path.join(pane.dir, "sent")
        wait_for(lambda: os.path.exists(path) and b"\x1b[?25h" in open(path, "rb").read(), "the bytes sent")
        with open(path, "rb") as f:
            sent = f.read()
        colours = colour_sequences(sent)
        if colours:
            raise Failure("%s: colour sequences sent: %r" % (env, sorted(set(colours))[:8]))
        if b"\x1b[7" not in sent and b";7" not in sent:
            raise Failure("%s: no reverse video sent, so the check saw no screen" % env)


def case_term_not_known_to_terminfo(ctx):
    walk(ctx, "y Esc", env={"TERM": "no-such-terminal-anywhere"})


def case_terminal_without_cursor_addressing(ctx):
    """TERM=dumb: one line on stderr, status 69, the terminal untouched."""
    pane = ctx.pane(env={"TERM": "dumb"})
    if pane.status() != 69:
        raise Failure("exit status not 69")
    stderr = pane.file("stderr") or ""
    if stderr.count("\n") != 1 or "dumb" not in stderr or "cursor" not in stderr:
        raise Failure("not one clear line: %r" % stderr)
    if pane.file("before") != pane.file("after") or pane.text().strip():
        raise Failure("terminal touched")


def case_lc_all_c(ctx):
    """LC_ALL=C: lines through the line-drawing set, ASCII stand-ins for
    the rest, every screen of a walk, in 16 colours and without colour."""
    walk(ctx, "y Space Up n Space", env={"LC_ALL": "C"}, shows=in_ascii)
    walk(ctx, "Enter Space n Esc", mode="mono", env={"LC_ALL": "C", "NO_COLOR": "1"}, shows=in_ascii)


# Every signal that would end the program and can be caught: from outside,
# from timers and limits the program never sets, real-time, and the faults.
ENDING_SIGNALS = [signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGUSR1, signal.SIGUSR2,
                  signal.SIGALRM, signal.SIGVTALRM, signal.SIGPROF, signal.SIGPIPE, signal.SIGXCPU, signal.SIGXFSZ,
                  signal.SIGIO, signal.SIGPWR, signal.SIGSTKFLT, signal.SIGRTMIN, signal.SIGRTMAX]
CRASH_SIGNALS = [signal.SIGSEGV, signal.SIGBUS, signal.SIGFPE, signal.SIGILL, signal.SIGABRT, signal.SIGTRAP,
                 signal.SIGSYS]


def signal_name(signo):
    try:
        return signal.Signals(signo).name
    except ValueError:
        return "SIG%d" % signo


def case_every_ending_signal(ctx):
    """Each signal from outside at a prompt, to a program asleep there: the
    terminal restored, the screen left in place, the end by that signal.
    The runs share the time: all start, then each gets its signal."""
    first = ctx.screen("")
    runs = [(signo, ctx.pane(job=True)) for signo in ENDING_SIGNALS + CRASH_SIGNALS]
    for signo, pane in runs:
        pane.wait_screen(first, "sixteen", "the first screen before " + signal_name(signo))
    for signo, pane in runs:
        os.kill(pane.program(), signo)
    problems = []
    for signo, pane in runs:
        try:
            status = pane.status()
            if status != 128 + signo:
                raise Failure("exit status %d, expected %d (ended by the signal)" % (status, 128 + signo))
            pane.wait_screen(first, "sixteen", "the screen left in place", range(1, 25))
            check_restored(pane)
        except Failure as e:
            problems.append("%s: %s" % (signal_name(signo), e))
    if problems:
        raise Failure("\n".join(problems))


def voluntary_switches(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    raise Failure("no voluntary_ctxt_switches for %d" % pid)


def cpu_seconds(pid):
    """Time on a processor, to the nanosecond (the scheduler's count, where
    /proc/PID/stat counts in 10 ms ticks)."""
    with open("/proc/%d/schedstat" % pid) as f:
        return int(f.read().split()[0]) / 1e9


def case_asleep_while_idle(ctx):
    """At a prompt with nothing typed the program sleeps: at the start, after
    a resize to a larger terminal and while the too-small notice shows. A
    timed poll shows as hundreds of wake-ups a second; a wait that returns at
    once (a wake-up left unread, an event never cleared) spins without a
    single wake-up, so the processor time is measured too, against a bound
    far above a sleeping program's and far below a spinning one's. Then a key
    still answers at once."""
    limit_per_second, cpu_share, seconds = 5, 0.1, 2.0
    pane = ctx.pane()
    first = ctx.screen("")
    pane.wait_screen(first, "sixteen", "the first screen")
    pid = pane.program()

    def idle(where):
        time.sleep(0.3)
        switches, cpu = voluntary_switches(pid), cpu_seconds(pid)
        time.sleep(seconds)
        woke = voluntary_switches(pid) - switches
        used = cpu_seconds(pid) - cpu
        if woke > limit_per_second * seconds:
            raise Failure("woke %d times in %.0f s at an idle prompt %s" % (woke, seconds, where))
        if used > cpu_share * seconds:
            raise Failure("%.2f s of processor time in %.0f s at an idle prompt %s" % (used, seconds, where))

    idle("at the start")
    ctx.tmux("resize-window", "-t", pane.name, "-x", "100", "-y", "30")
    pane.wait_screen(first, "sixteen", "the screen on 100x30")
    idle("after a resize to 100x30")
    ctx.tmux("resize-window", "-t", pane.name, "-x", "60", "-y", "20")
    wait_for(lambda: "at least 80x24" in pane.text().split("\n")[0], "the too-small notice")
    idle("under the too-small notice")
    ctx.tmux("resize-window", "-t", pane.name, "-x", "80", "-y", "25")
    pane.wait_screen(first, "sixteen", "the screen on 80x25 again")
    pane.send("y")
    pane.wait_screen(ctx.screen("y"), "sixteen", "the confirmation after the idle waits")
    pane.send("Esc")
    if pane.status() != 0:
        raise Failure("exit status after Esc not 0")
    check_restored(pane)


def case_stop_and_continue(ctx):
    """SIGTSTP gives the terminal back and stops; SIGCONT takes it again and
    repaints whatever was drawn over the screen meanwhile; a second stop and
    continue does it all again, and the prompt still takes its key after."""
    pane = ctx.pane(job=True)
    first = ctx.screen("")
    pane.wait_screen(first, "sixteen", "the first screen")
    pid = pane.program()
    for stop in ("first", "second"):
        os.kill(pid, signal.SIGTSTP)
        wait_for(lambda: process_state(pid) == "T", "the program to stop (%s stop)" % stop)
        modes = pane.stty()
        if " icanon" not in modes or " echo" not in modes:
            raise Failure("terminal not given back while stopped (%s stop):\n%s" % (stop, modes))
        if not pane.cursor()[0]:
            raise Failure("cursor hidden while stopped (%s stop)" % stop)
        with open(pane.tty, "w") as tty:
            tty.write("\x1b[2J\x1b[Hscribbled over while stopped\r\n")
        os.kill(pid, signal.SIGCONT)
        pane.wait_screen(first, "sixteen", "the repainted screen after the %s stop" % stop)
        wait_for(lambda: "-icanon" in pane.stty(), "raw mode again after the %s stop" % stop)
    pane.send("y")
    pane.wait_screen(ctx.screen("y"), "sixteen", "the confirmation after two stops")
    pane.send("Esc")
    if pane.status() != 0:
        raise Failure("exit status after Esc not 0")
    check_restored(pane)


def case_ctrl_z_suspends(ctx):
    """Ctrl-Z typed at a prompt under a shell with job control stops the
    program as SIGTSTP does: the shell's prompt comes back on a cooked
    terminal; fg continues it, the screen is repainted over what the shell
    wrote, and the prompt then takes its key."""
    shell = "exec 2>/dev/tty; exec bash --norc --noprofile --noediting -i"
    pane = ctx.pane(env={"PS1": "shell$ "}, command=["sh", "-c", shell])
    wait_for(lambda: "shell$" in pane.text(), "the shell's prompt")
    ctx.tmux("send-keys", "-t", pane.name, "-l", ctx.comtab)
    pane.send("Enter")
    first = ctx.screen("")
    pane.wait_screen(first, "sixteen", "the first screen")
    pid = pane.program(ctx.comtab)
    ctx.tmux("send-keys", "-t", pane.name, "C-z")
    wait_for(lambda: process_state(pid) == "T", "the program to stop on Ctrl-Z")
    wait_for(lambda: "Stopped" in pane.text() and pane.text().rstrip().endswith("shell$"),
             "the shell's prompt after Ctrl-Z")
    modes = pane.stty()
    if " icanon" not in modes or " echo" not in modes:
        raise Failure("terminal not given back while stopped:\n" + modes)
    if not pane.cursor()[0]:
        raise Failure("cursor hidden while stopped")
    ctx.tmux("send-keys", "-t", pane.name, "-l", "fg")
    pane.send("Enter")
    pane.wait_screen(first, "sixteen", "the repainted screen after fg")
    wait_for(lambda: "-icanon" in pane.stty(), "raw mode again after fg")
    pane.send("y")
    pane.wait_screen(ctx.screen("y"), "sixteen", "the confirmation after Ctrl-Z and fg")
    pane.send("Esc")
    wait_for(lambda: process_state(pid) in (None, "Z"), "the program to end after Esc")
    wait_for(lambda: pane.text().rstrip().endswith("shell$"), "the shell's prompt after the end")
    ctx.tmux("send-keys", "-t", pane.name, "-l", "exit")
    pane.send("Enter")
    if pane.status() != 0:
        raise Failure("the program's exit status, as the shell ended with it, not 0")
    if pane.file("before") != pane.file("after"):
        raise Failure("terminal modes not restored:\nbefore: %s\nafter:  %s" % (pane.file("before"), pane.file("after")))


def check_runs_on_after_a_stop(ctx, pane, pid, what):
    """The program, sent a stop it must not stop for, still runs, in raw
    mode, and its prompt takes the next key."""
    time.sleep(0.5)
    if process_state(pid) == "T":
        os.kill(pid, signal.SIGCONT)
        raise Failure("stopped %s" % what)
    modes = pane.stty()
    if "-icanon" not in modes or "-echo" not in modes:
        raise Failure("the terminal left in line mode %s:\n%s" % (what, modes))
    pane.wait_screen(ctx.screen(""), "sixteen", "the question %s" % what)
    if pane.cursor()[0]:
        raise Failure("cursor shown at the prompt %s" % what)
    pane.send("y")
    pane.wait_screen(ctx.screen("y"), "sixteen", "the confirmation %s" % what)
    pane.send("Esc")
    if pane.status() != 0:
        raise Failure("exit status after Esc not 0")
    check_restored(pane)


def case_ctrl_z_without_job_control(ctx):
    """comtab as the pane's own command, under a shell without job control
    (as xterm -e comtab runs it): its process group is orphaned, and the
    kernel drops the stop that Ctrl-Z raises. The program runs on, so it
    must take the terminal back at once, and repaint."""
    pane = ctx.pane()
    pane.wait_screen(ctx.screen(""), "sixteen", "the first screen")
    pid = pane.program()
    ctx.tmux("send-keys", "-t", pane.name, "C-z")
    check_runs_on_after_a_stop(ctx, pane, pid, "after Ctrl-Z without job control")


def case_stop_ignored_at_start(ctx):
    """Started with SIGTSTP ignored, under job control, where a stop would
    stop it: neither Ctrl-Z nor SIGTSTP from outside stops the program, as
    the one who started it asked."""
    pane = ctx.pane(job=True, env={"IGNORE_TSTP": "1"})
    pane.wait_screen(ctx.screen(""), "sixteen", "the first screen")
    pid = pane.program()
    ctx.tmux("send-keys", "-t", pane.name, "C-z")
    os.kill(pid, signal.SIGTSTP)
    check_runs_on_after_a_stop(ctx, pane, pid, "with SIGTSTP ignored at start")


def case_ctrl_z_while_too_small(ctx):
    """Ctrl-Z stops the program while only the too-small notice shows too,
    though every other key but Esc is thrown away there; continued and
    grown back, the question is as it was."""
    pane = ctx.pane(job=True)
    pane.wait_screen(ctx.screen(""), "sixteen", "the first screen")
    pid = pane.program()
    ctx.tmux("resize-window", "-t", pane.name, "-x", "60", "-y", "20")
    wait_for(lambda: "at least 80x24" in pane.text(), "the too-small notice")
    ctx.tmux("send-keys", "-t", pane.name, "C-z")
    wait_for(lambda: process_state(pid) == "T", "the program to stop on Ctrl-Z under the notice")
    if " icanon" not in pane.stty():
        raise Failure("terminal not given back while stopped")
    os.kill(pid, signal.SIGCONT)
    ctx.tmux("resize-window", "-t", pane.name, "-x", "80", "-y", "25")
    pane.wait_screen(ctx.screen(""), "sixteen", "the question after the stop, grown back")
    pane.send("y")
    pane.wait_screen(ctx.screen("y"), "sixteen", "the confirmation")
    pane.send("Esc")
    if pane.status() != 0:
        raise Failure("exit status after Esc not 0")
    check_restored(pane)


def case_resize(ctx):
    """Larger: the screen stays whole; too small: the notice, in the words
    of the message at start, wrapped to the width; large enough again: the
    whole screen back."""
    pane = ctx.pane()
    first = ctx.screen("")
    pane.wait_screen(first, "sixteen", "the first screen")
    ctx.tmux("resize-window", "-t", pane.name, "-x", "100", "-y", "30")
    pane.wait_screen(first, "sixteen", "the screen on 100x30")
    ctx.tmux("resize-window", "-t", pane.name, "-x", "60", "-y", "20")
    notice = "comtab: the terminal is too small: 60x20, at least 80x24 needed"
    wait_for(lambda: " ".join(pane.text().split("\n")[:2]).strip() == notice, "the too-small notice")
    ctx.tmux("resize-window", "-t", pane.name, "-x", "80", "-y", "25")
    pane.wait_screen(first, "sixteen", "the screen on 80x25 again")
    pane.send("y")
    pane.wait_screen(ctx.screen("y"), "sixteen", "the confirmation after the resizes")
    pane.send("Esc")
    if pane.status() != 0:
        raise Failure("exit status after Esc not 0")
    check_restored(pane)


def case_no_key_acts_while_the_screen_is_hidden(ctx):
    """Keys typed while the too-small notice shows are thrown away: the
    question is still there when the terminal grows back, and nothing was
    accepted."""
    pane = ctx.pane()
    pane.wait_screen(ctx.screen(""), "sixteen", "the COM3 question")
    ctx.tmux("resize-window", "-t", pane.name, "-x", "60", "-y", "20")
    wait_for(lambda: "at least 80x24" in pane.text(), "the too-small notice")
    for key in "y x y x".split():
        pane.send(key)
    time.sleep(0.3)
    ctx.tmux("resize-window", "-t", pane.name, "-x", "80", "-y", "25")
    pane.wait_screen(ctx.screen(""), "sixteen", "the COM3 question again")
    pane.send("n")
    pane.wait_screen(ctx.screen("n"), "sixteen", "the COM4 question")
    pane.send("n")
    pane.wait_screen(ctx.screen("n n"), "sixteen", "the farewell, nothing written")
    pane.send("Space")
    if pane.status() != 0:
        raise Failure("exit status not 0")
    check_restored(pane)


def case_esc_while_too_small(ctx):
    """Esc still ends the program while only the notice shows; the notice
    wraps to the width."""
    pane = ctx.pane()
    pane.wait_screen(ctx.screen(""), "sixteen", "the first screen")
    ctx.tmux("resize-window", "-t", pane.name, "-x", "20", "-y", "10")
    wait_for(lambda: pane.text().split("\n")[:4] == ["comtab: the terminal", "is too small: 20x10,", "at least 80x24",
                                                       "needed"], "the notice wrapped to 20 columns")
    pane.send("Esc")
    if pane.status() != 0:
        raise Failure("exit status after Esc not 0")
    check_restored(pane, rows=10)


def case_24_rows(ctx):
    """On 24 rows the program's rows 1 to 24 show; at the end one line feed
    at the bottom gives the shell its line."""
    pane = ctx.pane(rows=24)
    pane.wait_screen(ctx.screen(""), "sixteen", "the first screen on 24 rows", range(1, 25))
    pane.send("y")
    last = ctx.screen("y")
    pane.wait_screen(last, "sixteen", "the confirmation on 24 rows", range(1, 25))
    pane.send("Esc")
    if pane.status() != 0:
        raise Failure("exit status after Esc not 0")
    pane.wait_screen(last, "sixteen", "the last screen, one line up", range(1, 24), range(2, 25))
    check_restored(pane, rows=24)


def case_too_small(ctx):
    """Smaller than 80x24 at start: a message, status 69, terminal untouched.
    The message is the one the notice shows while the program runs."""
    for columns, rows in ((79, 25), (80, 23)):
        pane = ctx.pane(columns=columns, rows=rows)
        if pane.status() != 69:
            raise Failure("%dx%d: exit status not 69" % (columns, rows))
        said = "comtab: the terminal is too small: %dx%d, at least 80x24 needed\n" % (columns, rows)
        if pane.file("stderr") != said:
            raise Failure("%dx%d: not the message %r: %r" % (columns, rows, said, pane.file("stderr")))
        if pane.file("before") != pane.file("after") or pane.text().strip():
            raise Failure("%dx%d: terminal touched" % (columns, rows))


def case_terminal_gone(ctx):
    """The terminal closes under the program (with SIGHUP ignored, so that the
    end of input itself must end it): it ends at once."""
    pane = ctx.pane(ignore_hup=True)
    pane.wait_screen(ctx.screen(""), "sixteen", "the first screen")
    pid = pane.program()
    ctx.tmux("kill-session", "-t", pane.name)
    wait_for(lambda: process_state(pid) in (None, "Z"), "the program to end after its terminal closed", 5)
    if pane.status() != 0:
        raise Failure("exit status not 0 after the terminal went away")


def case_command_line(ctx):
    """--help and --version print and exit 0; another argument starting with --
    is status 64, and any other is the unattended command line's to refuse."""
    def run(*args):
        return subprocess.run([ctx.comtab, *args], capture_output=True, text=True, timeout=WAIT,
                              stdin=subprocess.DEVNULL)
    r = run("--help")
    if r.returncode != 0 or "Usage: comtab" not in r.stdout or r.stderr:
        raise Failure("--help: %d %r %r" % (r.returncode, r.stdout, r.stderr))
    r = run("--version")
    if r.returncode != 0 or not re.fullmatch(r"comtab \d+\.\d+\.\d+\n", r.stdout):
        raise Failure("--version: %d %r" % (r.returncode, r.stdout))
    # Each wrong list of this build's own options, and the argument its
    # message must name.
    wrong = [
        (["--HELP"], "--HELP"), (["--help=1"], "--help=1"),
        (["--help", "extra"], "extra"), (["--version", "extra"], "extra"),
        (["--help", "--version"], "--version"), (["--version", "--help"], "--help"),
        (["--help", "--help"], "--help"), (["--help", ""], ""), (["--version", "-x", "y"], "-x"),
    ]
    for args, named in wrong:
        r = run(*args)
        first_line = r.stderr.split("\n")[0]
        if r.returncode != 64 or r.stdout or not first_line.startswith("comtab: ") \
                or not first_line.endswith(": " + named):
            raise Failure("%s: status %d, stdout %r, stderr %r; expected status 64 naming '%s'"
                          % (args, r.returncode, r.stdout, r.stderr, named))
    # Any other list is the unattended command line, which refuses these.
    # (An unknown switch's message then says where the switches are listed.)
    for args, named in ((["-x"], "-x (comtab --help lists them)"), (["extra"], "extra"),
                        (["extra", "--help"], "extra")):
        r = run(*args)
        if r.returncode != 255 or r.stdout or not r.stderr.startswith("comtab: ") or not r.stderr.endswith(
                ": %s\n" % named):
            raise Failure("%s: status %d, stdout %r, stderr %r; expected status 255 naming %s"
                          % (args, r.returncode, r.stdout, r.stderr, named))


def case_no_controlling_terminal(ctx):
    """A new session with no terminal at all: a clear message, status 69."""
    r = subprocess.run([ctx.comtab], capture_output=True, text=True, timeout=WAIT, stdin=subprocess.DEVNULL,
                       start_new_session=True)
    if r.returncode != 69 or "controlling terminal" not in r.stderr:
        raise Failure("status %d, stderr %r" % (r.returncode, r.stderr))


CASES = [
    case_walk_through_every_screen,
    case_ctrl_c_ends_as_esc,
    case_truecolor,
    case_no_color,
    case_empty_no_color_is_colour,
    case_256_colours,
    case_terminal_without_colours,
    case_term_not_known_to_terminfo,
    case_terminal_without_cursor_addressing,
    case_lc_all_c,
    case_every_ending_signal,
    case_asleep_while_idle,
    case_stop_and_continue,
    case_ctrl_z_suspends,
    case_ctrl_z_while_too_small,
    case_ctrl_z_without_job_control,
    case_stop_ignored_at_start,
    case_resize,
    case_no_key_acts_while_the_screen_is_hidden,
    case_esc_while_too_small,
    case_24_rows,
    case_too_small,
    case_terminal_gone,
    case_command_line,
    case_no_controlling_terminal,
]


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    if shutil.which("tmux") is None:
        print("tmux is not installed: skipped")
        return 77
    comtab, emulate = map(os.path.abspath, sys.argv[1:3])
    failures = 0
    with tempfile.TemporaryDirectory(prefix="comtab-term-") as work:
        with open(os.path.join(work, "wrapper.sh"), "w") as f:
            f.write(WRAPPER)
        with open(os.path.join(work, "job.py"), "w") as f:
            f.write(JOB)
        ctx = Context(comtab, emulate, work)
        try:
            for case in CASES:
                name = case.__name__[len("case_"):]
                started = time.monotonic()
                try:
                    case(ctx)
                    print("ok    %-40s %.1f s" % (name, time.monotonic() - started))
                except (Failure, subprocess.TimeoutExpired) as e:
                    failures += 1
                    print("FAIL  %s\n      %s" % (name, str(e).replace("\n", "\n      ")))
        finally:
            for pane in ctx.panes:
                pane.close()
            ctx.tmux.kill()
    print("%d of %d cases failed" % (failures, len(CASES)) if failures else "all %d cases passed" % len(CASES))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
