// Stream lines on DOS: handles 1 and 2 through DOS, so that redirection
// (COMTAB /L > PORTS.TXT) takes them; each line ended by CR LF. Both DOS
// compilers build this file; each has its own spelling of the service.
#include "main/stream_lines.h"

#if defined(__WATCOMC__)
#include "console/pc/dos_calls_watcom.h"
#else
#include "console/pc/dos_calls_gcc.h"
#endif

namespace {
const char LineEnd[] = "\r\n";
}

void WriteStreamLine(Stream stream, Text& line)
{
    Append(line, LineEnd);
    DosWriteHandle(static_cast<std::uint16_t>(stream), line.bytes, line.length);
}
