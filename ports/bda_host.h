// The host's stand-in for the table bytes, visible to tests and the entry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Starts as a PC with COM1 at 3F8 and COM2 at 2F8; keeps writes for the run.
extern std::array<std::uint8_t, 8> HostPortTable;

// The pretend equipment word, 0040:0010, which agrees with that table: two
// serial ports in bits 9 to 11, and a colour screen and a floppy drive.
extern std::uint16_t HostEquipmentWord;

// The pretend timeouts of INT 14h, 0040:007C to 007F, indexed 0 to 3 for
// COM1 to COM4: a BIOS that gave one only to the two ports it found.
extern std::array<std::uint8_t, 4> HostTimeouts;

// Puts back the table, the equipment word and the timeouts.
void ResetHostPortTable();

// Each byte access, as the tests see the order of them: a read or a write, of
// which offset and byte, and the whole table just after it.
struct TableAccess {
    bool write;
    std::uint16_t offset;
    std::uint8_t value;
    std::array<std::uint8_t, 8> table;
};

// The accesses since the last ClearTableAccesses, oldest first. Only the
// first HostAccessCapacity are kept; HostAccessCount counts them all.
constexpr std::size_t HostAccessCapacity = 32;
extern std::array<TableAccess, HostAccessCapacity> HostAccesses;
extern std::size_t HostAccessCount;

// The writes of the equipment byte (0040:0011) since then, and of the
// timeouts.
extern int HostEquipmentWrites;
extern int HostTimeoutWrites;

void ClearTableAccesses();
