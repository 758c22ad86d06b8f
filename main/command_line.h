// The command line of the unattended actions: /? (also /H and /HELP), /L,
// /F, /P, /E, COMn=address and /Q, switches in either case after / or -, arguments apart by blanks or
// tabs, and a / inside an argument starting the next one (COMTAB /F/Q).
#pragma once

#include <cstdint>

#include "main/command_tail.h"
#include "ports/slot_changes.h"

struct CommandRequest {
    SlotChanges changes;                  // COMn= and /F
    bool help;                            // /?: the usage text and nothing else
    bool equipment;                       // /E: the equipment word's count of ports
    const unsigned char* quietArgument;   // the last /Q (null for none): no listing
};

// The argument that a command line is refused for, as bytes of the tail,
// and why.
struct CommandProblem {
    const unsigned char* argument;
    std::uint16_t length;
    const char* reason;
    bool listsSwitches;   // the message says where the switches are listed
};

// Checks every argument; false, with the first problem found, when the
// line must not be carried out. /L asks for nothing beyond the listing
// that every line without /? and /Q ends with.
bool ParseCommandLine(const CommandTail& tail, CommandRequest& request, CommandProblem& problem);
