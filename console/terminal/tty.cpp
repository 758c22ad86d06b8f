// Terminal modes and signals. The handlers call only async-signal-safe
// functions (write, tcsetattr, sigaction, sigprocmask, raise, poll, _exit) on
// data prepared beforehand by the main line.
#include "console/terminal/tty.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

int Terminal = -1;
termios SavedModes;
termios RawModes;
volatile sig_atomic_t ModesTaken = 0;   // SavedModes holds the terminal's own
int WakeRead = -1;
int WakeWrite = -1;
std::atomic<unsigned> PendingEvents{0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "handlers need a lock-free flag word");

// The restore bytes, in two buffers so that the main line can prepare a new
// one (after a resize) while a handler may be reading the other.
struct RestoreBytes {
    char bytes[48];
    std::size_t length;
};
RestoreBytes Restore[2];
volatile sig_atomic_t ActiveRestore = 0;
volatile sig_atomic_t RestoreReady = 0;

// Every signal whose default action ends the process, and which can be
// caught: each puts the terminal back and then ends the process by that same
// signal. Those from outside (or from a timer or limit the program never
// sets) first; the real-time signals, which end it too, are added at run time.
constexpr int EndingSignals[] = {
    SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPIPE, SIGXCPU, SIGXFSZ,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// A fault of the program itself. Its handler runs on the faulting
// instruction, which would run again after a return, so it never returns.
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// How long a handler waits for a terminal that takes no output before it
// gives up on the restore bytes; the process must still end.
constexpr int HandlerWriteWaitMs = 500;

// Writes all of it; on a full terminal waits for room, at most waitMs in all
// when waitMs is not negative. False when the terminal is gone or too slow.
bool WriteAll(const char* bytes, std::size_t length, int waitMs)
{
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = write(Terminal, bytes + done, length - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd out{Terminal, POLLOUT, 0};
            const int ready = poll(&out, 1, waitMs < 0 ? -1 : waitMs);
            if (ready == 0 || (ready > 0 && (out.revents & (POLLERR | POLLHUP | POLLNVAL))))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

void RestoreFromHandler()
{
    if (RestoreReady) {
        const RestoreBytes& restore = Restore[ActiveRestore];
        std::atomic_signal_fence(std::memory_order_acquire);
        WriteAll(restore.bytes, restore.length, HandlerWriteWaitMs);
    }
    if (ModesTaken)
        tcsetattr(Terminal, TCSANOW, &SavedModes);
}

void Wake()
{
    const char byte = 0;
    [[maybe_unused]] ssize_t ignored = write(WakeWrite, &byte, 1);   // a full pipe is awake already
}

// The signals from outside that restore the terminal and end or stop, and
// those with the crash signals: what a handler blocks while it runs. Made
// once before any handler is set, since SIGRTMIN and SIGRTMAX are calls into
// the C library, which a handler must not make.
sigset_t EndingSet;
sigset_t HandlerMask;

void PrepareSignalSets()
{
    sigemptyset(&EndingSet);
    for (int s : EndingSignals)
        sigaddset(&EndingSet, s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        sigaddset(&EndingSet, s);
    sigaddset(&EndingSet, SIGTSTP);
    HandlerMask = EndingSet;
    for (int s : CrashSignals)
        sigaddset(&HandlerMask, s);
}

void SetHandler(int signo, void (*handler)(int), int flags)
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    // A second signal while one is handled would interleave two restores. A
    // fault in a handler, with its signal blocked, ends the process at once.
    action.sa_mask = HandlerMask;
    sigaction(signo, &action, nullptr);
}

void Unblock(int signo)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signo);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// With the default action back and the signal unblocked, raise ends the
// process before it returns, a fault's signal as well as one from outside.
void OnFatalSignal(int signo)
{
    RestoreFromHandler();
    SetHandler(signo, SIG_DFL, 0);
    Unblock(signo);
    raise(signo);
    _exit(128 + signo);
}

void OnStopSignal(int)
{
    const int savedErrno = errno;
    RestoreFromHandler();
    SetHandler(SIGTSTP, SIG_DFL, 0);
    Unblock(SIGTSTP);
    raise(SIGTSTP);
    // Stopped here until SIGCONT. In an orphaned process group (no shell
    // with job control above it) the kernel drops the stop and the program
    // goes on at once; either way it needs the terminal back.
    SetHandler(SIGTSTP, OnStopSignal, 0);
    PendingEvents.fetch_or(Continued);
    Wake();
    errno = savedErrno;
}

void OnEventSignal(int signo)
{
    const int savedErrno = errno;
    PendingEvents.fetch_or(signo == SIGWINCH ? Resized : Continued);
    Wake();
    errno = savedErrno;
}

// A signal ignored when the program started (nohup, a background job of a
// shell without job control) stays ignored, as the one who started it asked.
bool IgnoredAtStart(int signo)
{
    struct sigaction current {};
    sigaction(signo, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

void HandleUnlessIgnored(int signo)
{
    if (!IgnoredAtStart(signo))
        SetHandler(signo, OnFatalSignal, 0);
}

// A fault ends the process even where its signal was ignored, so the crash
// signals always restore the terminal first.
void InstallHandlers()
{
    PrepareSignalSets();
    for (int s : EndingSignals)
        HandleUnlessIgnored(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        HandleUnlessIgnored(s);
    for (int s : CrashSignals)
        SetHandler(s, OnFatalSignal, 0);
    if (!IgnoredAtStart(SIGTSTP))
        SetHandler(SIGTSTP, OnStopSignal, 0);
    SetHandler(SIGCONT, OnEventSignal, SA_RESTART);
    SetHandler(SIGWINCH, OnEventSignal, SA_RESTART);
}

// The crash signals stay open: a fault while the terminal is released must
// still end the process, and it does through their handler.
void BlockEndingSignals()
{
    sigprocmask(SIG_BLOCK, &EndingSet, nullptr);
}

// Raw mode as the terminal's input and output need it here: no line editing,
// echo or signal keys (Ctrl-C and Ctrl-\ are keys like any other; Ctrl-Z
// comes as a byte too, and the console stops for it at the key wait that
// reads it), no flow control (Ctrl-S, Ctrl-Q), no CR/NL translation either
// way, 8-bit bytes.
// VMIN 1 keeps a non-blocking read's "nothing yet" (EAGAIN) apart from the
// end of input (0).
termios MakeRaw(termios modes)
{
    modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    modes.c_cflag |= CS8;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

bool Gone(short revents) { return (revents & (POLLERR | POLLHUP | POLLNVAL)) != 0; }

} // namespace

bool OpenTerminal(std::string& why)
{
    Terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (Terminal < 0) {
        why = std::string("no controlling terminal: /dev/tty: ") + std::strerror(errno)
              + " (the screens need one; comtab --help tells of the unattended command line)";
        return false;
    }
    return true;
}

bool TerminalSize(int& rows, int& columns)
{
    winsize size {};
    if (ioctl(Terminal, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
        return false;
    rows = size.ws_row;
    columns = size.ws_col;
    return true;
}

bool TakeTerminal(std::string& why)
{
    int pipeEnds[2];
    if (tcgetattr(Terminal, &SavedModes) != 0 || pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) {
        why = std::string("cannot use the terminal: ") + std::strerror(errno);
        return false;
    }
    WakeRead = pipeEnds[0];
    WakeWrite = pipeEnds[1];
    RawModes = MakeRaw(SavedModes);
    ModesTaken = 1;
    InstallHandlers();
    // Keys typed before the start would be thrown away by the first prompt.
    if (tcsetattr(Terminal, TCSAFLUSH, &RawModes) != 0) {
        why = std::string("cannot set the terminal's modes: ") + std::strerror(errno);
        return false;
    }
    return true;
}

void RetakeTerminal()
{
    tcsetattr(Terminal, TCSADRAIN, &RawModes);
}

void StopAsSuspendKey()
{
    raise(SIGTSTP);
}

void PrepareRestore(int rows)
{
    const int next = 1 - ActiveRestore;
    RestoreBytes& restore = Restore[next];
    int length;
    if (rows >= 25)
        length = std::snprintf(restore.bytes, sizeof restore.bytes, "\x1b[m\x1b(B\x1b[25H\x1b[K\x1b[?25h");
    else
        length = std::snprintf(restore.bytes, sizeof restore.bytes, "\x1b[m\x1b(B\x1b[%dH\n\x1b[?25h", rows);
    restore.length = length > 0 ? static_cast<std::size_t>(length) : 0;
    // The bytes and their length before the switch: the compiler may
    // otherwise move those plain stores past it, and a handler in between
    // would send the new bytes with an old length.
    std::atomic_signal_fence(std::memory_order_release);
    ActiveRestore = next;
    RestoreReady = 1;
}

void ReleaseTerminal(const std::string& lastBytes, int status)
{
    BlockEndingSignals();
    if (ModesTaken) {
        std::string bytes = lastBytes;
        if (RestoreReady) {
            const RestoreBytes& restore = Restore[ActiveRestore];
            bytes.append(restore.bytes, restore.length);
        }
        WriteAll(bytes.data(), bytes.size(), -1);
        // Discards keys typed after the last prompt, so that no half of an
        // escape sequence lands in the shell's command line.
        tcsetattr(Terminal, TCSAFLUSH, &SavedModes);
    }
    std::exit(status);
}

// The pipe only wakes the poll; the events themselves are in the flag word,
// which a handler sets before it writes the pipe.
unsigned TakeTerminalEvents()
{
    return PendingEvents.exchange(0);
}

Waited WaitForTerminal(int timeoutMs)
{
    pollfd fds[2] = {{Terminal, POLLIN, 0}, {WakeRead, POLLIN, 0}};
    if (poll(fds, 2, timeoutMs) <= 0)
        return Waited::Nothing;
    // Emptied whenever it wakes the poll, or every later poll would return
    // at once and the wait would spin.
    if (fds[1].revents & POLLIN) {
        char drain[64];
        while (read(WakeRead, drain, sizeof drain) > 0) {
        }
    }
    if (Gone(fds[0].revents))
        return Waited::Gone;
    return (fds[0].revents & POLLIN) ? Waited::Input : Waited::Nothing;
}

TerminalState ReadTerminal(unsigned char* buffer, std::size_t capacity, std::size_t& count)
{
    count = 0;
    const ssize_t n = read(Terminal, buffer, capacity);
    if (n > 0) {
        count = static_cast<std::size_t>(n);
        return TerminalState::Ready;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return TerminalState::Ready;
    return TerminalState::Gone;   // end of input (hung up) or EIO (the other side closed)
}

TerminalState WriteTerminal(const std::string& bytes)
{
    return WriteAll(bytes.data(), bytes.size(), -1) ? TerminalState::Ready : TerminalState::Gone;
}
