// Stream lines from COMTAB.SYS: while DOS reads CONFIG.SYS it promises no
// handles, so standard output and error both go to the console, a byte at
// a time through function 02h (09h would stop at a '$' in an argument);
// each line ended by CR LF. Both DOS compilers build this file.
#include "commandline/stream_lines.h"

#if defined(__WATCOMC__)
#include "console/pc/dos_calls_watcom.h"
#else
#include "console/pc/dos_calls_gcc.h"
#endif

namespace {
const char LineEnd[] = "\r\n";
}

void WriteStreamLine(Stream, Text& line)
{
    Append(line, LineEnd);
    for (std::uint16_t i = 0; i < line.length; ++i)
        DosDisplayCharacter(line.bytes[i]);
}
