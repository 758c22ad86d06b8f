// From a command tail to its output and exit status.
#include "main/run_command_line.h"

#include "main/command_line.h"
#include "main/slot_listing.h"
#include "main/stream_lines.h"
#include "ports/slot_changes.h"

namespace {

const std::uint8_t RefusedStatus = 255;
const char ProgramName[] = "comtab: ";
const char ArgumentStart[] = ": ";

const char* const UsageLines[] = {
    "Usage: comtab [/L] [/F] [COMn=address ...] [/Q]",
    "/L  list the table       /F  fill the empty slots",
    "COMn=address  set slot n (1 to 4); COMn=0 empties it",
    "/Q  with /F or COMn=: list nothing",
};

void WriteUsage()
{
    Text line;
    for (std::uint16_t i = 0; i < sizeof UsageLines / sizeof UsageLines[0]; ++i) {
        Assign(line, UsageLines[i]);
        WriteStreamLine(StandardOutput, line);
    }
}

// The reason, then the argument as typed, control bytes in caret form (^A,
// ^?) so that the message stays one line; a long one is cut at the end.
void WriteProblem(const Text& tail, const CommandProblem& problem)
{
    Text line;
    Assign(line, ProgramName);
    Append(line, problem.reason);
    Append(line, ArgumentStart);
    for (std::uint16_t i = problem.start; i < problem.start + problem.length; ++i) {
        const unsigned char byte = tail.bytes[i];
        if (byte < 0x20 || byte == 0x7F) {
            Append(line, static_cast<unsigned char>('^'));
            Append(line, static_cast<unsigned char>(byte ^ 0x40));
        } else {
            Append(line, byte);
        }
    }
    WriteStreamLine(StandardError, line);
}

} // namespace

std::uint8_t RunCommandLine(const Text& tail)
{
    CommandRequest request;
    CommandProblem problem;
    if (!ParseCommandLine(tail, request, problem)) {
        WriteProblem(tail, problem);
        return RefusedStatus;
    }
    if (request.help) {
        WriteUsage();
        return 0;
    }
    bool written[5];
    const std::int16_t filled = ApplySlotChanges(request.changes, written);
    if (!request.quiet)
        WriteSlotListing(written);
    return static_cast<std::uint8_t>(filled);
}
