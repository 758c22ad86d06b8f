// The command line of the unattended actions: /?, /L, /F, COMn=address and
// /Q, switches in either case after / or -, arguments apart by blanks or
// tabs, and a / inside an argument starting the next one (COMTAB /F/Q).
#pragma once

#include <cstdint>

#include "kit/text.h"
#include "ports/slot_changes.h"

struct CommandRequest {
    SlotChanges changes;   // COMn= and /F
    bool help;             // /?: the usage text and nothing else
    bool quiet;            // /Q: no listing after the changes
};

// The argument that a command line is refused for, as bytes of the tail,
// and why.
struct CommandProblem {
    std::uint16_t start;
    std::uint16_t length;
    const char* reason;
};

// Checks every argument; false, with the first problem found, when the
// line must not be carried out. /L asks for nothing beyond the listing
// that every line without /? and /Q ends with.
bool ParseCommandLine(const Text& tail, CommandRequest& request, CommandProblem& problem);
