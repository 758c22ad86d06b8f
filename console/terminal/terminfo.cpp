// The terminal's terminfo entry, read through ncurses' tinfo library: the
// library only reads the entry here, and the writer stays this program's.
#include "console/terminal/terminfo.h"

#include <unistd.h>

// The three calls used, declared here: every Debian and Ubuntu system has
// the library (libtinfo6, which bash needs), while its header comes only with
// the development package. Where the header is there, it checks these.
#if __has_include(<term.h>)
#include <term.h>
#endif

extern "C" {
int setupterm(const char* term, int fd, int* result);
char* tigetstr(const char* name);
int tigetnum(const char* name);
}

namespace {

// tigetstr's answer for a name that is not a string capability.
char* const NotAString = reinterpret_cast<char*>(-1);

} // namespace

TerminalEntry ReadTerminalEntry()
{
    // With a result to fill, setupterm prints nothing; it reads the size of
    // the terminal on that descriptor and changes nothing.
    int result = 0;
    if (setupterm(nullptr, STDERR_FILENO, &result) != 0 || result != 1)
        return TerminalEntry{false, true, -1};
    const char* address = tigetstr("cup");
    return TerminalEntry{true, address != nullptr && address != NotAString, tigetnum("colors")};
}
