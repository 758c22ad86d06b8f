// The unattended actions of a command tail that holds arguments: the usage
// text, the listing, the fill and the slots set, or one line on standard
// error for a line that cannot be carried out.
#pragma once

#include <cstdint>

#include "commandline/command_tail.h"

// The status of a refused command line, which writes nothing to the table,
// and of a program that cannot start at all.
const std::uint8_t RefusedStatus = 255;

// The exit status (ERRORLEVEL): the number of slots /F filled, 0 without
// /F, RefusedStatus for a refused command line.
std::uint8_t RunCommandLine(const CommandTail& tail);

// What to say when the last RunCommandLine's standard output could not be
// written: "cannot write the usage" or "cannot write the listing".
const char* OutputFailureReason();
