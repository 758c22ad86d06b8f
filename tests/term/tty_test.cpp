// Real faults of a program holding the terminal: each must put the terminal
// back and end the process by its own signal, once, rather than run the
// faulting instruction again and again.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "console/terminal/tty.h"

namespace {

// Each fault made the way a bug in the program would make it.
void WriteReadOnlyPage()
{
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile char*>(page) = 1;
}

void ReadPastEndOfFile()
{
    std::FILE* empty = std::tmpfile();
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fileno(empty), 0);
    [[maybe_unused]] char byte = *static_cast<volatile char*>(page);
}

void IllegalInstruction() { asm volatile("ud2"); }

void DivideByZero()
{
    unsigned value = 1;
    unsigned zero = 0;
    asm volatile("xorl %%edx, %%edx\n\tdivl %1" : "+a"(value) : "r"(zero) : "edx");
}

void Abort() { std::abort(); }

// A terminal in the shell's usual modes.
termios CookedModes()
{
    termios modes {};
    modes.c_iflag = ICRNL | IXON;
    modes.c_oflag = OPOST | ONLCR;
    modes.c_cflag = CS8 | CREAD;
    modes.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
    modes.c_cc[VINTR] = 3;
    modes.c_cc[VEOF] = 4;
    modes.c_cc[VMIN] = 1;
    cfsetispeed(&modes, B38400);
    cfsetospeed(&modes, B38400);
    return modes;
}

// A child on a new pseudo-terminal in those modes, rows by 80; master gets
// the terminal's other end. As forkpty: the child sees 0, the parent its pid.
pid_t ForkOnTerminal(unsigned short rows, int& master)
{
    termios cooked = CookedModes();
    winsize size {};
    size.ws_row = rows;
    size.ws_col = 80;
    master = -1;
    return forkpty(&master, nullptr, &cooked, &size);
}

// Takes the terminal as comtab does, then faults.
[[noreturn]] void RunChild(void (*fault)())
{
    std::string why;
    if (!OpenTerminal(why))
        _exit(90);
    PrepareRestore(25);
    if (!TakeTerminal(why))
        _exit(91);
    fault();
    _exit(92);   // a fault that did not happen
}

// Everything the child sends until its side of the terminal closes; false
// when that takes longer than a fault's end should.
bool ReadUntilClosed(int master, std::string& output)
{
    const std::time_t deadline = std::time(nullptr) + 10;
    while (std::time(nullptr) < deadline) {
        pollfd in{master, POLLIN, 0};
        if (poll(&in, 1, 200) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0)
            return true;   // EIO: the child has gone
        output.append(buffer, static_cast<std::size_t>(n));
    }
    return false;
}

// The top edge of a box as the writer sends it in a charset without the
// box characters: through the line-drawing set, which is still in G0 when
// the signal comes, since the frame stops short of switching back.
const std::string HalfAFrame = "\x1b[H\x1b(0lqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq";

// Takes the terminal as comtab does for that many rows, sends the half
// frame and waits for a signal.
[[noreturn]] void RunChildMidFrame(int rows)
{
    std::string why;
    if (!OpenTerminal(why))
        _exit(90);
    PrepareRestore(rows);
    if (!TakeTerminal(why))
        _exit(91);
    if (WriteTerminal(HalfAFrame) != TerminalState::Ready)
        _exit(93);
    for (;;)
        pause();
}

// Reads until `wanted` has come after `from`; false when it does not come
// within a few seconds, or the child's side closes first.
bool ReadUntil(int master, std::string& output, std::size_t from, const std::string& wanted)
{
    const std::time_t deadline = std::time(nullptr) + 10;
    while (output.find(wanted, from) == std::string::npos) {
        if (std::time(nullptr) >= deadline)
            return false;
        pollfd in{master, POLLIN, 0};
        if (poll(&in, 1, 200) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// Which set G0 holds after these bytes: the last ESC ( designation wins, and
// a terminal starts with ASCII.
char LastG0Designation(const std::string& bytes)
{
    const std::size_t at = bytes.rfind("\x1b(");
    return at == std::string::npos || at + 2 >= bytes.size() ? 'B' : bytes[at + 2];
}

} // namespace

TEST(CrashSignal, RestoresTheTerminalAndEndsByItsSignalOnce)
{
    struct Case { const char* fault; void (*make)(); int signo; };
    const Case cases[] = {
        {"write to a read-only page", WriteReadOnlyPage, SIGSEGV},
        {"read past the end of a mapped file", ReadPastEndOfFile, SIGBUS},
        {"illegal instruction", IllegalInstruction, SIGILL},
        {"division by zero", DivideByZero, SIGFPE},
        {"abort", Abort, SIGABRT},
    };
    for (const Case& c : cases) {
        const termios cooked = CookedModes();   // the modes the child must leave
        int master = -1;
        const pid_t child = ForkOnTerminal(25, master);
        ASSERT_GE(child, 0) << std::strerror(errno);
        if (child == 0)
            RunChild(c.make);
        std::string output;
        const bool ended = ReadUntilClosed(master, output);
        termios after {};
        tcgetattr(master, &after);
        if (!ended)
            kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(master);
        ASSERT_TRUE(ended) << c.fault << ": the process did not end (the fault runs again and again)";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signo)
            << c.fault << ": status " << status << ", expected the end by signal " << c.signo;
        EXPECT_TRUE(output.size() >= 6 && output.compare(output.size() - 6, 6, "\x1b[?25h") == 0)
            << c.fault << ": the cursor was not shown last";
        EXPECT_EQ(after.c_lflag, cooked.c_lflag) << c.fault << ": local modes not put back";
        EXPECT_EQ(after.c_iflag, cooked.c_iflag) << c.fault << ": input modes not put back";
        EXPECT_EQ(after.c_oflag, cooked.c_oflag) << c.fault << ": output modes not put back";
    }
}

// A signal while a frame is being sent can find the line-drawing set in G0;
// whatever the shell prints next would come out as lines unless the restore
// puts ASCII back. Each way a signal takes the terminal back, on a terminal
// of 25 rows and on a shorter one, whose restore ends otherwise.
TEST(SignalMidFrame, LeavesTheTerminalInAscii)
{
    struct Case { int signo; int rows; };
    const Case cases[] = {{SIGTERM, 25}, {SIGHUP, 24}, {SIGINT, 25}, {SIGQUIT, 24}, {SIGTSTP, 25}, {SIGTSTP, 24}};
    for (const Case& c : cases) {
        const std::string what = std::string(strsignal(c.signo)) + " on " + std::to_string(c.rows) + " rows";
        const termios cooked = CookedModes();   // the modes the child must leave
        int master = -1;
        const pid_t child = ForkOnTerminal(static_cast<unsigned short>(c.rows), master);
        ASSERT_GE(child, 0) << std::strerror(errno);
        if (child == 0)
            RunChildMidFrame(c.rows);
        std::string output;
        const bool drawing = ReadUntil(master, output, 0, HalfAFrame);
        const std::size_t frameEnd = output.find(HalfAFrame) + HalfAFrame.size();
        bool restored = false;
        if (drawing) {
            kill(child, c.signo);
            // A stop in the child's process group, which no shell watches,
            // is dropped once the handler has given the terminal back, so
            // the child goes on: its restore is all there is to read.
            restored = c.signo == SIGTSTP ? ReadUntil(master, output, frameEnd, "\x1b[?25h")
                                          : ReadUntilClosed(master, output);
        }
        termios after {};
        tcgetattr(master, &after);
        // The modes go back just after the bytes are written: give the
        // child that moment.
        const bool stopped = c.signo == SIGTSTP && restored;
        for (int tries = 0; stopped && after.c_lflag != cooked.c_lflag && tries < 500; ++tries) {
            usleep(10000);
            tcgetattr(master, &after);
        }
        if (c.signo == SIGTSTP || !restored)
            kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(master);
        ASSERT_TRUE(drawing) << what << ": the half frame never came";
        ASSERT_TRUE(restored) << what << ": no restore after the signal";
        if (c.signo != SIGTSTP) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signo) << what << ": status " << status;
        }
        const std::string restore = output.substr(frameEnd);
        EXPECT_NE(restore.find("\x1b(B"), std::string::npos) << what << ": no ESC ( B after the signal";
        EXPECT_EQ(LastG0Designation(output), 'B') << what << ": G0 left in the line-drawing set";
        EXPECT_TRUE(restore.size() >= 6 && restore.compare(restore.size() - 6, 6, "\x1b[?25h") == 0)
            << what << ": the cursor was not shown last";
        EXPECT_EQ(after.c_lflag, cooked.c_lflag) << what << ": local modes not put back";
    }
}
