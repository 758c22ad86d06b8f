// The usage that COMTAB /? (/H, /HELP) prints: one screen of text, the same
// on DOS and on the host.
#pragma once

#include <cstdint>

#include "base/text.h"

// One line of the usage. A line with a start (a switch, a COMn= form or an
// ERRORLEVEL) is written indented, the start in a column of its own, then
// the rest; a line without one is the rest alone; a line without a rest
// stands for the lines of a table: the switches', or the exit statuses'.
struct UsageLine {
    const char* start;
    const char* rest;
};

extern const UsageLine UsageLines[];

// Every line to standard output, through line, which it leaves holding the
// last one.
void WriteUsage(Text& line);
