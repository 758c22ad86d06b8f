// Reading and filling the serial-port table, one byte access at a time.
#include "ports/port_table.h"

#include "base/hex_text.h"
#include "ports/bda.h"

namespace {


} // namespace

const char* const StandardTexts[SlotCount + 1] = {"", "3F8", "2F8", "3E8", "2E8"};

void ReadPortTable(PortAddress& portAddress)
{
    for (std::int16_t k = 1; k <= SlotCount; ++k) {
        // Two byte reads, never one word read: the BIOS may be mid-update.
        std::uint16_t low = ReadTableByte(static_cast<std::uint16_t>(2 * k - 2));
        std::uint16_t high = ReadTableByte(static_cast<std::uint16_t>(2 * k - 1));
        portAddress[k] = static_cast<std::int16_t>(static_cast<std::uint16_t>(high << 8 | low));
    }
}

void PokeWord(std::int16_t offset, std::int16_t value)
{
    const std::uint16_t word = static_cast<std::uint16_t>(value);
    WriteTableByte(static_cast<std::uint16_t>(offset), static_cast<std::uint8_t>(word & 255));
    WriteTableByte(static_cast<std::uint16_t>(offset + 1), static_cast<std::uint8_t>(word >> 8));
}

// The standard texts are all hex digits.
std::int16_t StandardValue(std::int16_t slot)
{
    std::uint16_t value = 0;
    for (const char* digits = StandardTexts[slot]; *digits != 0; ++digits)
        value = static_cast<std::uint16_t>(value << 4 | HexDigitValue(static_cast<unsigned char>(*digits)));
    return static_cast<std::int16_t>(value);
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
    if (slot < 1 || slot > SlotCount)
        return;
    PokeWord(static_cast<std::int16_t>(2 * (slot - 1)), StandardValue(slot));
}
