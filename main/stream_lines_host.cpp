// Stream lines on the host: stdout and stderr, each line ended by LF.
#include <cstdio>

#include "main/stream_lines.h"

void WriteStreamLine(Stream stream, const Text& line)
{
    std::FILE* file = stream == StandardOutput ? stdout : stderr;
    std::fwrite(line.bytes, 1, line.length, file);
    std::fputc('\n', file);
}
