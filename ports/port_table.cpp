// Reading and filling the serial-port table, one byte access at a time.
#include "ports/port_table.h"

#include "ports/bda.h"

namespace {


} // namespace

const std::int16_t StandardValues[SlotCount + 1] = {0, 0x3F8, 0x2F8, 0x3E8, 0x2E8};

std::int16_t ReadSlot(std::int16_t slot)
{
    // Two byte reads, never one word read: the BIOS may be mid-update.
    const std::uint16_t low = ReadTableByte(static_cast<std::uint16_t>(2 * slot - 2));
    const std::uint16_t high = ReadTableByte(static_cast<std::uint16_t>(2 * slot - 1));
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(high << 8 | low));
}

void ReadPortTable(PortAddress& portAddress)
{
    for (std::int16_t k = 1; k <= SlotCount; ++k)
        portAddress[k] = ReadSlot(k);
}

void PokeWord(std::int16_t offset, std::int16_t value)
{
    const std::uint16_t word = static_cast<std::uint16_t>(value);
    WriteTableByte(static_cast<std::uint16_t>(offset), word);
    WriteTableByte(static_cast<std::uint16_t>(offset + 1), static_cast<std::uint16_t>(word >> 8));
}

std::int16_t SlotHolding(const PortAddress& portAddress, std::int16_t value)
{
    for (std::int16_t k = 1; k <= SlotCount; ++k)
        if (portAddress[k] == value)
            return k;
    return 0;
}

void FillSlot(std::int16_t slot)
{
    // One unsigned compare: a slot below 1 wraps to a large one.
    if (static_cast<std::uint16_t>(slot - 1) >= SlotCount)
        return;
    PokeWord(static_cast<std::int16_t>(2 * (slot - 1)), StandardValues[slot]);
}
