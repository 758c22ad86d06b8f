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

// A terminal in the shell's usual modes, 80x25.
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
        termios cooked = CookedModes();
        winsize size {};
        size.ws_row = 25;
        size.ws_col = 80;
        int master = -1;
        const pid_t child = forkpty(&master, nullptr, &cooked, &size);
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
