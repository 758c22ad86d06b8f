// The lines on standard error: each starts with the program's name.
#pragma once

#include "base/text.h"

// line = "comtab: " and the reason; the caller may add to it.
void StartErrorLine(Text& line, const char* reason);

// "comtab: " and the reason, alone, to standard error.
void WriteErrorLine(const char* reason);
