// Reading and filling the serial-port table, one byte access at a time.
#include "ports/port_table.h"

#include "ports/bda.h"

namespace {

const std::int16_t SlotCount = 4;
const char* const StandardTexts[SlotCount + 1] = {"", "3F8", "2F8", "3E8", "2E8"};

std::int16_t HexDigitValue(unsigned char digit)
{
    if (digit >= '0' && digit <= '9')
        return static_cast<std::int16_t>(digit - '0');
    if (digit >= 'A' && digit <= 'F')
        return static_cast<std::int16_t>(digit - 'A' + 10);
    return 0;
}

std::int16_t ReadHex(const Text& text)
{
    std::uint16_t value = 0;
    for (std::uint16_t i = 0; i < text.length; ++i)
        value = static_cast<std::uint16_t>(value * 16 + HexDigitValue(text.bytes[i]));
    return static_cast<std::int16_t>(value);
}

} // namespace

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

Text StandardAddress(std::int16_t slot)
{
    if (slot < 1 || slot > SlotCount)
        return Text();
    return MakeText(StandardTexts[slot]);
}

void FillSlot(std::int16_t slot)
{
    if (slot < 1 || slot > SlotCount)
        return;
    PokeWord(static_cast<std::int16_t>(2 * (slot - 1)), ReadHex(StandardAddress(slot)));
}
