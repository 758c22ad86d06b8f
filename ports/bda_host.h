// The host's stand-in for the table bytes, visible to tests and the entry.
#pragma once

#include <array>
#include <cstdint>

// Starts as a PC with COM1 at 3F8 and COM2 at 2F8; keeps writes for the run.
extern std::array<std::uint8_t, 8> HostPortTable;

void ResetHostPortTable();
