// Stream lines on the host: stdout and stderr, each line ended by LF. A
// line on stderr, a message that may echo an argument, is written as the
// locale shows it; the listing and the usage are ASCII and go as they are.
#include <cstdio>

#include "main/shown_in_locale.h"
#include "commandline/stream_lines.h"

void WriteStreamLine(Stream stream, Text& line)
{
    if (stream == StandardOutput) {
        Append(line, static_cast<unsigned char>('\n'));
        std::fwrite(line.bytes, 1, line.length, stdout);
        return;
    }
    char shown[Text::Capacity * ShownBytesPerByte + 1];
    std::size_t length = ShowInLocale(line.bytes, line.length, shown);
    shown[length++] = '\n';
    std::fwrite(shown, 1, length, stderr);
}
