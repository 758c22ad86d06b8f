// Stream lines kept in memory for the tests to read.
#include "tests/support/test_streams.h"

#include "main/stream_lines.h"

std::string CapturedOutput;
std::string CapturedErrors;

void ClearCapturedStreams()
{
    CapturedOutput.clear();
    CapturedErrors.clear();
}

void WriteStreamLine(Stream stream, const Text& line)
{
    std::string& captured = stream == StandardOutput ? CapturedOutput : CapturedErrors;
    captured.append(reinterpret_cast<const char*>(line.bytes), line.length);
    captured += '\n';
}
