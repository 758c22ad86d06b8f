// The program's name in front of every message, written once.
#include "commandline/error_line.h"

#include "commandline/stream_lines.h"

namespace {
const char ProgramName[] = "comtab: ";

// At module level: on the stack it would cost the 8086 build a frame.
UNZEROED(Text ErrorLine);
}

void StartErrorLine(Text& line, const char* reason)
{
    Assign(line, ProgramName);
    Append(line, reason);
}

void WriteErrorLine(const char* reason)
{
    StartErrorLine(ErrorLine, reason);
    WriteStreamLine(StandardError, ErrorLine);
}
