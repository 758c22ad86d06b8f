// The host's stand-in for the table bytes, visible to tests and the entry.
#pragma once

#include <cstdint>

// Starts as a PC with COM1 at 3F8 and COM2 at 2F8; keeps writes for the run.
extern std::uint8_t HostPortTable[8];

void ResetHostPortTable();
