// The test backend of the stream lines: what the command line writes to
// standard output and standard error, kept as text with LF line ends.
#pragma once

#include <string>

extern std::string CapturedOutput;
extern std::string CapturedErrors;

void ClearCapturedStreams();
