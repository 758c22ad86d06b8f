// The command line of the unattended actions: /? (also /H and /HELP), /L,
// /F, /P, /E, COMn=address and /Q, switches in either case after / or -,
// arguments separated by blanks or tabs, and a / inside an argument starting
// the next one (COMTAB /F/Q),
// unless all before it are leads (//L is one argument).
#pragma once

#include <cstdint>

#include "commandline/command_switches.h"
#include "commandline/command_tail.h"
#include "ports/slot_changes.h"

struct CommandRequest {
    SlotChanges changes;                  // COMn=, /F and /P
    // Bit (1 << action) for each SwitchAction given: /? (the usage text and
    // nothing else), /E (the equipment word's count of ports), /L (which
    // asks only for the listing) and the rest. One bit set from the
    // switch's table entry costs the 8086 build less than a field each.
    std::uint16_t switches;
    const unsigned char* quietArgument;   // the last /Q (null for none): no listing
    // Each slot's COMn= as typed, from its first byte up to its end, for a
    // message that names it.
    const unsigned char* slotArgument[SlotCount + 1];
    const unsigned char* slotArgumentEnd[SlotCount + 1];
};

// The reason a switch not known is refused for: its message goes on to say
// where the switches are listed. Known by the reason itself, rather than by
// a flag of its own that every refusal would have to set.
extern const char UnknownSwitch[];

// The argument that a command line is refused for, as bytes of the tail,
// and why: the lead, then the reason. With a holder, the reason follows
// the address that slot holds ("3F8" " is COM1").
struct CommandProblem {
    const unsigned char* argument;
    std::uint16_t length;
    const char* lead;     // a start some reasons share, or empty
    const char* reason;
    std::int16_t holder;
    std::int16_t heldAddress;
};

// Checks every argument; false, with the first problem found, when the
// line must not be carried out. /L asks for nothing beyond the listing
// that every line without /? and /Q ends with. A line that passes, but for
// /?, has its slot changes planned (PlanSlotChanges): the table is read
// once, and a COMn= that would give a slot the address another slot holds
// after the line is refused.
bool ParseCommandLine(const CommandTail& tail, CommandRequest& request, CommandProblem& problem);
