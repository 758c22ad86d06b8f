// Stream lines on the host: stdout and stderr, each line ended by LF.
#include <cstdio>

#include "main/stream_lines.h"

void WriteStreamLine(Stream stream, Text& line)
{
    Append(line, static_cast<unsigned char>('\n'));
    std::fwrite(line.bytes, 1, line.length, stream == StandardOutput ? stdout : stderr);
}
