// The BIOS serial-port table: four little-endian words at 0040:0000, one per
// COM port, 0 where the BIOS lists no port. Nothing here touches a port.
#pragma once

#include <cstdint>

#include "base/hex_text.h"
#include "base/text.h"

// COM1 to COM4: the table's four slots.
const std::int16_t SlotCount = 4;

// Indexed 1 to 4 by COM number; element 0 is unused. A slot is taken over
// bit for bit, so FF FF reads as -1.
typedef std::int16_t PortAddress[SlotCount + 1];

void ReadPortTable(PortAddress& portAddress);

// Slot 1 to 4 as ReadPortTable reads it: for a routine that looks at each
// slot once, with no copy of the table on its stack.
std::int16_t ReadSlot(std::int16_t slot);

// Writes value at offset and offset + 1 of the table, low byte first.
void PokeWord(std::int16_t offset, std::int16_t value);

// The conventional base address of each slot (COM1 3F8, COM2 2F8, COM3 3E8,
// COM4 2E8), indexed 1 to 4 by COM number; 0 at 0. Kept as values, which
// the fill writes and the listing and the tests show as hex: the 8086
// build then parses no text for them.
extern const std::int16_t StandardValues[SlotCount + 1];

// A slot's standard address as upper-case hex digits; empty for any slot
// but 1 to 4. Inline: the DOS program never asks for it, and then carries
// none of it.
inline Text StandardAddress(std::int16_t slot)
{
    LocalText text;
    if (slot >= 1 && slot <= SlotCount)
        AppendHexAddress(text, StandardValues[slot]);
    return text;
}

// The first slot that holds value, 0 for none.
std::int16_t SlotHolding(const PortAddress& portAddress, std::int16_t value);

// Writes StandardAddress(slot) into the slot; nothing for a slot outside 1 to 4.
void FillSlot(std::int16_t slot);
