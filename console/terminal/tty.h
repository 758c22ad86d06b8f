// The controlling terminal: opening it, raw mode, its size, the signals that
// concern it, and putting it back on every way out.
//
// It is /dev/tty rather than the standard streams, so redirecting them does
// no harm. The terminal's own modes are put back by the program's end and by
// every signal that would end it and can be caught (TERM, HUP, INT, QUIT, the
// user, timer, limit and real-time signals, and the faults SEGV, BUS, FPE,
// ILL, ABRT, TRAP and SYS); then the process dies of that signal, as its
// parent expects. SIGTSTP puts them back and stops, and SIGCONT and SIGWINCH
// are passed on as events through a self-pipe.
#pragma once

#include <cstddef>
#include <string>

// Opens the controlling terminal; false with the reason when there is none.
bool OpenTerminal(std::string& why);

// False when the terminal reports no size (0 rows or columns).
bool TerminalSize(int& rows, int& columns);

// Saves the terminal's modes, installs the signal handlers and sets raw mode.
// PrepareRestore comes first, so that a signal at any moment finds its bytes.
bool TakeTerminal(std::string& why);

// Raw mode again after the shell had the terminal (the process was stopped).
void RetakeTerminal();

// Stops the process as SIGTSTP from outside does, through the same handler:
// for Ctrl-Z, which raw mode reads as a byte. Returns once it is continued,
// with Continued among the events; at once when SIGTSTP was ignored at start.
void StopAsSuspendKey();

// Prepares what every way out sends for a terminal of that many rows: the
// pen reset, ASCII in G0 (a signal may come while the line-drawing set is
// in), the cursor shown, and the cursor at column 1 of row 25 on a fresh
// line, so that rows 1 to 24 stay as the program left them; on a shorter
// terminal that line is made with one line feed at the bottom.
void PrepareRestore(int rows);

// Sends lastBytes and the restore bytes in one write, puts the modes back and
// exits with that status.
[[noreturn]] void ReleaseTerminal(const std::string& lastBytes, int status);

enum TerminalEvent : unsigned {
    Resized = 1,     // SIGWINCH
    Continued = 2,   // SIGCONT: the shell may have changed everything
};
unsigned TakeTerminalEvents();

enum class TerminalState { Ready, Gone };

enum class Waited { Nothing, Input, Gone };

// Blocks until input waits, an event comes or timeoutMs pass (forever when
// timeoutMs is negative); a signal whose handler returns ends it too.
Waited WaitForTerminal(int timeoutMs);

// Reads what is waiting, without blocking; count is 0 when nothing was.
TerminalState ReadTerminal(unsigned char* buffer, std::size_t capacity, std::size_t& count);

TerminalState WriteTerminal(const std::string& bytes);
