// From a command tail to its output and exit status.
#include "commandline/run_command_line.h"

#include "base/hex_text.h"
#include "commandline/command_line.h"
#include "commandline/error_line.h"
#include "commandline/slot_listing.h"
#include "commandline/stream_lines.h"
#include "commandline/switches_listed.h"
#include "commandline/usage.h"
#include "ports/equipment.h"
#include "ports/port_timeouts.h"
#include "ports/slot_changes.h"
#include "ports/uart_probe.h"

namespace {

const char ArgumentStart[] = ": ";
const char CannotWriteListing[] = "cannot write the listing";
const char CannotWriteUsage[] = "cannot write the usage";
const std::uint16_t MaxMessageLength = 200;

// The line on its way out, at module level: on the stack it would cost the
// 8086 build a frame and a constructor call.
UNZEROED(Text OutputLine);
// What the line asks for and what it does, at module level too: on the
// stack they would cost the 8086 build a frame.
UNZEROED(CommandRequest Request);
UNZEROED(CommandProblem Problem);
UNZEROED(std::uint16_t WrittenSlots);
UNZEROED(EquipmentCount Count);
UNZEROED(TimeoutChanges Timeouts);

// The reason, then the argument as typed, control bytes in caret form (^A,
// ^?) so that the message stays one line; a long one is cut short, to leave
// room in the text for the line end.
void WriteProblem(const CommandProblem& problem)
{
    StartErrorLine(OutputLine, problem.lead);
    if (problem.holder != 0)
        AppendHexAddress(OutputLine, problem.heldAddress);
    // Without a holder the digit is 0, which leaves a reason's own 0 as it is.
    AppendWithDigit(OutputLine, problem.reason, problem.holder);
    Append(OutputLine, ArgumentStart);
    const unsigned char* const end = problem.argument + problem.length;
    for (const unsigned char* next = problem.argument; next < end && OutputLine.length < MaxMessageLength; ++next) {
        unsigned char byte = *next;
        if (byte < 0x20 || byte == 0x7F) {
            Append(OutputLine, static_cast<unsigned char>('^'));
            byte ^= 0x40;
        }
        Append(OutputLine, byte);
    }
    if (problem.reason == UnknownSwitch)
        Append(OutputLine, SwitchesListed);
    WriteStreamLine(StandardError, OutputLine);
}

} // namespace

std::uint8_t RunCommandLine(const CommandTail& tail)
{
    CommandRequest& request = Request;
    if (!ParseCommandLine(tail, request, Problem)) {
        WriteProblem(Problem);
        return RefusedStatus;
    }
    if ((request.switches & 1 << ShowUsage) != 0) {
        WriteUsage(OutputLine);
        return 0;
    }
    const std::int16_t filled = ApplySlotChanges(request.changes, WrittenSlots);
    // /E brings the BIOS's other records of its ports in line with the
    // table: the equipment word's count, and each listed port's timeout.
    // A byte, which the 8086 build tests as it is, with no word to make.
    static_assert((1 << SetEquipmentCount) <= 0xFF, "/E's bit must fit in a byte");
    const std::uint8_t equipment = static_cast<std::uint8_t>(request.switches & 1 << SetEquipmentCount);
    if (equipment != 0) {
        Count = UpdateEquipmentCount();
        Timeouts = GiveTimeouts();
    }
    if (request.quietArgument == 0) {
        WriteSlotListing(WrittenSlots, request.changes);
        if (equipment != 0) {
            WriteEquipmentLine(Count);
            WriteTimeoutLines(Timeouts);
        }
    }
    return static_cast<std::uint8_t>(filled);
}

// Told by the request itself, which says whether the output was the usage:
// a note of its own, set on each way, costs the 8086 build more.
const char* OutputFailureReason()
{
    return (Request.switches & 1 << ShowUsage) != 0 ? CannotWriteUsage : CannotWriteListing;
}
