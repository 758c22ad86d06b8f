// Stream lines on DOS: handles 1 and 2 through DOS, so that redirection
// (COMTAB /L > PORTS.TXT) takes them; each line ended by CR LF. Both DOS
// compilers build this file; each has its own spelling of the service.
#include "main/dos/stream_lines_pc.h"

#include "commandline/stream_lines.h"

#if defined(__WATCOMC__)
#include "console/pc/dos_calls_watcom.h"
#else
#include "console/pc/dos_calls_gcc.h"
#endif

namespace {
const char LineEnd[] = "\r\n";
}

bool StandardOutputFailed;

void WriteStreamLine(Stream stream, Text& line)
{
    Append(line, LineEnd);
    // DOS refusing the handle and a full disk writing fewer bytes are
    // both a lost line.
    if (DosWriteHandle(static_cast<std::uint16_t>(stream), line.bytes, line.length) != line.length &&
        stream == StandardOutput)
        StandardOutputFailed = true;
}
