// The line DOS hands a device driver at its initialisation: the rest of the
// CONFIG.SYS line after "DEVICE=", the driver's own path and then its
// arguments. COMTAB.SYS carries the arguments out as COMTAB.COM carries out
// its command tail.
#pragma once

#include <cstdint>

#include "commandline/command_tail.h"

// The arguments of a line already cut at its end (CR, LF or 0): what
// follows the path, which is the first word after any blanks or tabs and
// ends at a blank, a tab or a '/' (DEVICE=COMTAB.SYS/F). A line of no
// arguments, or of nothing but blanks after the path, gives "/L", since a
// driver has no keyboard for the full-screen program.
CommandTail DeviceArguments(const unsigned char* line, std::uint16_t length);

// How many of the bytes at line belong to it: up to the first CR, LF or 0,
// at most most.
std::uint16_t DeviceLineLength(const unsigned char* line, std::uint16_t most);
