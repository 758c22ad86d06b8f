// The host program's entry: its own options, the unattended actions of any
// other command line, or the terminal and then the utility itself, which
// never returns.
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>

#include <unistd.h>

#include "console/terminal/terminal_console.h"
#include "base/text.h"
#include "commandline/command_line.h"
#include "commandline/command_tail.h"
#include "commandline/error_line.h"
#include "commandline/exit_statuses.h"
#include "main/program_statuses.h"
#include "commandline/run_command_line.h"
#include "commandline/stream_lines.h"
#include "screens/run_utility.h"
#include "ports/bda_host.h"

namespace {

// The command line's own statuses are the slots filled (0 to 4) and 255,
// as the DOS program's ERRORLEVEL; what only this build can go wrong with
// gets a status from the list shells know (sysexits), which no slot count
// takes. What each means, as --help and the documents say it, is in
// main/program_statuses.cpp.
constexpr int UsageError = 64;       // a wrong -- option
constexpr int CannotRun = 69;        // no terminal, or one that cannot place its cursor
constexpr int CannotWrite = 74;      // standard output (help, version, listing) could not be written
constexpr int RefusedCommandLine = RefusedStatus;

// Said before a listing when a person reads standard error: the screens and
// the listing's lines stay as the DOS program's.
constexpr const char* PretendNotice =
    "comtab: this build lists a pretend table held for the run, not this machine's\n";

constexpr const char* UsageText =
    "Usage: comtab [--help | --version]\n"
    "       comtab [--] [/L] [/F] [/P] [/E] [COMn=address ...] [/Q]\n";

constexpr const char* AboutText =
    "\n"
    "Shows the BIOS table of serial (COM) port base addresses, offers to fill\n"
    "each empty slot with the usual address for its port (COM1 3F8, COM2 2F8,\n"
    "COM3 3E8, COM4 2E8), writes the slots accepted and offers to show the table\n"
    "again. The screens probe no hardware; /P does, when asked.\n"
    "\n"
    "This build runs in a terminal of at least 80 columns by 24 rows. The table it\n"
    "shows and changes is a pretend one held for the run, never this machine's:\n"
    "it starts as F8 03 F8 02 00 00 00 00 (COM1 at 3F8, COM2 at 2F8, COM3 and COM4\n"
    "empty), and what is written lasts until the program ends.\n"
    "\n"
    "Keys: Y or Enter for yes, N (or any other key) for no; Esc or Ctrl-C ends\n"
    "the program at any prompt, and Ctrl-Z suspends it (fg goes on).\n"
    "\n"
    "With arguments it runs unattended, without the screens: /L lists the table,\n"
    "/F fills each empty slot with its usual address unless another slot holds\n"
    "it, COMn=address sets slot n (1 to 4) to a hex address (0 empties it). /P\n"
    "says what answers at each address (a UART's type and IRQ, or no UART) and\n"
    "makes /F fill only where a UART answers; /E makes the equipment word's count\n"
    "of serial ports match the table, and gives each port the table names an\n"
    "INT 14h timeout where it has none. /F, /E and COMn= list the table after\n"
    "writing, unless /Q is given. This build probes a pretend machine: 16550As at\n"
    "3F8 (IRQ 4) and 2F8 (IRQ 3), nothing else. Switches take / or - in either\n"
    "case; '/?' (quoted, since a shell takes /? for a file name), /H or /HELP\n"
    "shows their usage. -- ends this build's options: what follows is the command\n"
    "line even when it starts with --.\n";

constexpr const char* EnvironmentText =
    "\n"
    "Environment: NO_COLOR (set and not empty) draws without colour, and so does a\n"
    "terminal whose terminfo entry has fewer than 8 colours; COLORTERM of truecolor\n"
    "or 24bit draws in the exact VGA colours; TERM's terminfo entry must have\n"
    "cursor addressing, and 256 colours in it select the 256-colour palette. The\n"
    "locale's charset is the one the screens are sent in.\n";

// "  69      MEANING", the meaning wrapped to the columns of one screen
// under a column of its own.
void AppendStatus(std::string& text, const ExitStatus& status)
{
    const std::size_t width = 79;
    const std::string indent(10, ' ');
    std::string line = "  " + std::string(status.status);
    line.resize(indent.size(), ' ');
    const char* word = status.meaning;
    bool first = true;
    while (*word != 0) {
        const char* end = std::strchr(word, ' ');
        const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - word) : std::strlen(word);
        if (!first && line.size() + 1 + length > width) {
            text += line + "\n";
            line = indent;
            first = true;
        }
        line += (first ? "" : " ") + std::string(word, length);
        first = false;
        word += length + (end != nullptr);
    }
    text += line + "\n";
}

// What --help prints after the usage: the program, the exit statuses from
// their lists, the environment.
std::string HelpText()
{
    std::string text = AboutText;
    text += "\nExit status (success is a status below 5):\n";
    for (std::uint16_t k = 0; k < CommandStatusCount; ++k)
        AppendStatus(text, CommandStatuses[k]);
    for (std::uint16_t k = 0; k < HostStatusCount; ++k)
        AppendStatus(text, HostStatuses[k]);
    return text + EnvironmentText;
}

// Every message of this build is "comtab: WHAT: DETAIL", as the command
// line's own are; the detail, an argument as typed, is shown as the locale
// shows it, by the stream it goes through.
void WriteMessage(const char* what, const char* detail, const char* more = "")
{
    LocalText line;
    StartErrorLine(line, what);
    Append(line, ": ");
    Append(line, detail);
    Append(line, more);
    WriteStreamLine(StandardError, line);
}

// Standard output may be a full disk or a closed pipe; that is an error too.
int Print(const char* what, const char* text, const char* more = "")
{
    std::fputs(text, stdout);
    std::fputs(more, stdout);
    if (std::fclose(stdout) == 0)
        return 0;
    WriteMessage(what, std::strerror(errno));
    return CannotWrite;
}

bool IsOption(const char* argument)
{
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "--version") == 0;
}

int WrongOption(const char* what, const char* argument)
{
    WriteMessage(what, argument);
    std::fputs(UsageText, stderr);
    return UsageError;
}

// One option, alone.
int RunOption(int argc, char** argv)
{
    if (!IsOption(argv[1]))
        return WrongOption("unknown option", argv[1]);
    if (argc > 2)
        return WrongOption("extra argument", argv[2]);
    if (std::strcmp(argv[1], "--help") == 0)
        return Print("cannot write the usage", UsageText, HelpText().c_str());
    return Print("cannot write the version", "comtab " COMTAB_VERSION "\n");
}

// The arguments from `first` on as one command tail, one blank apart, as
// DOS would pass them; false when they do not fit, with their length.
bool JoinArguments(int first, int argc, char** argv, Text& tail, std::size_t& length)
{
    Clear(tail);
    length = 0;
    for (int i = first; i < argc; ++i)
        length += (i > first) + std::strlen(argv[i]);
    if (length > Text::Capacity)
        return false;
    for (int i = first; i < argc; ++i) {
        if (i > first)
            Append(tail, static_cast<unsigned char>(' '));
        Append(tail, argv[i]);
    }
    return true;
}

// What the run changed of the pretend table, equipment word and timeouts.
struct HostTable {
    std::array<std::uint8_t, 8> slots;
    std::uint16_t equipment;
    std::array<std::uint8_t, 4> timeouts;
};

HostTable TableNow() { return HostTable{HostPortTable, HostEquipmentWord, HostTimeouts}; }

bool Changed(const HostTable& before)
{
    return before.slots != HostPortTable || before.equipment != HostEquipmentWord ||
           before.timeouts != HostTimeouts;
}

// A listing (or usage) that could not be written in full (a full disk, a
// closed pipe) is a failure to a script that keeps it, as the help's is:
// status 74 and a message, which says when the table was changed all the
// same, since the changes come before the listing and the slots' count is
// lost with the status. (The DOS program keeps its ERRORLEVEL, which a
// batch file cannot tell from a count of slots.)
int RunUnattended(const CommandTail& tail)
{
    CommandRequest request;
    CommandProblem problem;
    if (isatty(STDERR_FILENO) && ParseCommandLine(tail, request, problem) && (request.switches & 1 << ShowUsage) == 0 &&
        request.quietArgument == 0)
        std::fputs(PretendNotice, stderr);
    const HostTable before = TableNow();
    const int status = RunCommandLine(tail);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return status;
    WriteMessage(OutputFailureReason(), std::strerror(errno),
                 Changed(before) ? " (the table was changed all the same)" : "");
    return CannotWrite;
}

} // namespace

int main(int argc, char** argv)
{
    // The messages show an argument as the locale's charset has it.
    std::setlocale(LC_CTYPE, "");
    // A first argument that starts with -- is this build's own option, and
    // -- alone ends them; what follows it, or any other argument list, is the
    // command line that the DOS program takes (none: the full-screen program).
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--") == 0)
        first = 2;
    else if (argc > 1 && std::strncmp(argv[1], "--", 2) == 0)
        return RunOption(argc, argv);
    LocalText joined;
    std::size_t length;
    if (!JoinArguments(first, argc, argv, joined, length)) {
        char detail[64];
        std::snprintf(detail, sizeof detail, "%zu bytes, at most %d", length, static_cast<int>(Text::Capacity));
        WriteMessage("the command line is too long", detail);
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
