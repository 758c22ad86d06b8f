// The host program's entry: its own options, the unattended actions of any
// other command line, or the terminal and then the utility itself, which
// never returns.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "console/terminal/terminal_console.h"
#include "base/text.h"
#include "main/command_line.h"
#include "main/command_tail.h"
#include "main/run_command_line.h"
#include "main/run_utility.h"

namespace {

// The command line's own statuses are the slots filled (0 to 4) and 255,
// as the DOS program's ERRORLEVEL; what only this build can go wrong with
// gets a status from the list shells know (sysexits), which no slot count
// takes.
constexpr int UsageError = 64;       // a wrong -- option
constexpr int CannotRun = 69;        // no terminal, or one that cannot place its cursor
constexpr int CannotWrite = 74;      // the help or the version could not be written
constexpr int RefusedCommandLine = 255;

// Said before a listing when a person reads standard error: the screens and
// the listing's lines stay as the DOS program's.
constexpr const char* PretendNotice =
    "comtab: this build lists a pretend table held for the run, not this machine's\n";

constexpr const char* UsageText =
    "Usage: comtab [--help | --version]\n"
    "       comtab [/L] [/F] [/P] [/E] [COMn=address ...] [/Q]\n";

constexpr const char* AboutText =
    "\n"
    "Shows the BIOS table of serial (COM) port base addresses, offers to fill\n"
    "each empty slot with the usual address for its port (COM1 3F8, COM2 2F8,\n"
    "COM3 3E8, COM4 2E8), writes the slots accepted and offers to show the table\n"
    "again. No hardware is probed.\n"
    "\n"
    "This build runs in a terminal of at least 80 columns by 24 rows. The table it\n"
    "shows and changes is a pretend one held for the run, never this machine's:\n"
    "it starts as F8 03 F8 02 00 00 00 00 (COM1 at 3F8, COM2 at 2F8, COM3 and COM4\n"
    "empty), and what is written lasts until the program ends.\n"
    "\n"
    "Keys: Y or Enter for yes, N (or any other key) for no; Esc or Ctrl-C ends\n"
    "the program at any prompt.\n"
    "\n"
    "With arguments it runs unattended, without the screens: /L lists the table,\n"
    "/F fills each empty slot with its usual address unless another slot holds\n"
    "it, COMn=address sets slot n (1 to 4) to a hex address (0 empties it); /F\n"
    "and COMn= list the table after writing, unless /Q is given. /P says what\n"
    "answers at each address (a UART's type and IRQ, or no UART) and makes /F fill\n"
    "only where a UART answers; /E sets the equipment word's count of serial ports\n"
    "to the table's. This build probes a pretend machine: 16550As at 3F8 (IRQ 4)\n"
    "and 2F8 (IRQ 3), nothing else. Switches take / or - in either case; /? shows\n"
    "their usage (so do /H and /HELP). Exit status: the number of slots /F filled,\n"
    "else 0; 255 for a bad command line, which writes nothing; 64 for a wrong --\n"
    "option, 69 when there is no terminal or it cannot place its cursor, 74 when\n"
    "the help or the version cannot be written. Success is a status below 5.\n"
    "\n"
    "Environment: NO_COLOR (set and not empty) draws without colour; COLORTERM of\n"
    "truecolor or 24bit draws in the exact VGA colours; TERM's terminfo entry must\n"
    "have cursor addressing, and 256 colours in it select the 256-colour palette.\n"
    "The locale's charset is the one the screens are sent in.\n";

// Standard output may be a full disk or a closed pipe; that is an error too.
int Print(const char* what, const char* text, const char* more = "")
{
    std::fputs(text, stdout);
    std::fputs(more, stdout);
    if (std::fclose(stdout) == 0)
        return 0;
    std::fprintf(stderr, "comtab: cannot write the %s\n", what);
    return CannotWrite;
}

bool IsOption(const char* argument)
{
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "--version") == 0;
}

// The argument to name when the command line is wrong: the first that is no
// option, else the second option (one at most is taken); null when it is right.
const char* WrongArgument(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (!IsOption(argv[i]))
            return argv[i];
    return argc > 2 ? argv[2] : nullptr;
}

// The arguments as one command tail, one blank apart, as DOS would pass
// them; false when they do not fit.
bool JoinArguments(int argc, char** argv, Text& tail)
{
    Clear(tail);
    for (int i = 1; i < argc; ++i) {
        const std::size_t length = std::strlen(argv[i]);
        if (tail.length + (i > 1) + length > Text::Capacity)
            return false;
        if (i > 1)
            Append(tail, static_cast<unsigned char>(' '));
        Append(tail, argv[i]);
    }
    return true;
}

// The exit status stays the command line's own (the slots filled), since
// the table is written whatever becomes of the listing; a listing that
// could not be written (a full disk, a closed pipe) is said on stderr.
int RunUnattended(const CommandTail& tail)
{
    CommandRequest request;
    CommandProblem problem;
    if (isatty(STDERR_FILENO) && ParseCommandLine(tail, request, problem) && !request.help &&
        request.quietArgument == 0)
        std::fputs(PretendNotice, stderr);
    const int status = RunCommandLine(tail);
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        std::fprintf(stderr, "comtab: %s: %s\n", OutputFailureReason(), std::strerror(errno));
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    // Arguments that start with -- are this build's own options; any other
    // argument list is the command line that the DOS program takes.
    if (argc > 1 && std::strncmp(argv[1], "--", 2) == 0) {
        if (const char* wrong = WrongArgument(argc, argv)) {
            std::fprintf(stderr, "comtab: %s argument '%s'\n%s", IsOption(wrong) ? "extra" : "unknown", wrong,
                         UsageText);
            return UsageError;
        }
        if (std::strcmp(argv[1], "--help") == 0)
            return Print("usage", UsageText, AboutText);
        return Print("version", "comtab " COMTAB_VERSION "\n");
    }
    LocalText joined;
    if (!JoinArguments(argc, argv, joined)) {
        std::fprintf(stderr, "comtab: the command line is longer than %d bytes\n", Text::Capacity);
        return RefusedCommandLine;
    }
    CommandTail tail;
    tail.bytes = joined.bytes;
    tail.length = joined.length;
    if (HasArguments(tail))
        return RunUnattended(tail);
    if (!StartTerminalConsole())
        return CannotRun;
    RunUtility();
}
