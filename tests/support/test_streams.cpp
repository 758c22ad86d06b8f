// Stream lines kept in memory for the tests to read.
#include "tests/support/test_streams.h"

#include "commandline/stream_lines.h"

std::string CapturedOutput;
std::string CapturedErrors;

void ClearCapturedStreams()
{
    CapturedOutput.clear();
    CapturedErrors.clear();
}

// The line end goes into the text, as the real backends put it, so that a
// line too long to leave room for it shows here too.
void WriteStreamLine(Stream stream, Text& line)
{
    Append(line, static_cast<unsigned char>('\n'));
    std::string& captured = stream == StandardOutput ? CapturedOutput : CapturedErrors;
    captured.append(reinterpret_cast<const char*>(line.bytes), line.length);
}
