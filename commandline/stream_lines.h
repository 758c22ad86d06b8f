// The standard output and standard error of the command line's listing and
// messages, as lines. Chosen at link time: DOS handles 1 and 2 on the PC
// (dos/stream_lines_pc.cpp), stdout and stderr on the host
// (stream_lines_host.cpp), captured text under test.
#pragma once

#include "base/text.h"

enum Stream { StandardOutput = 1, StandardError = 2 };

// The line's bytes as they are, then the build's line end: CR LF on DOS,
// LF on the host. The line end is appended to the caller's text, so that
// the line goes out in one write; what becomes of it is not looked at.
void WriteStreamLine(Stream stream, Text& line);
