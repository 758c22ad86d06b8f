// Table byte access for the host build: an 8-byte store in the BIOS layout.
#include "ports/bda_host.h"

#include "ports/bda.h"

namespace {
constexpr std::uint8_t PowerOnTable[8] = {0xF8, 0x03, 0xF8, 0x02, 0x00, 0x00, 0x00, 0x00};
constexpr std::uint16_t TableSize = 8;
}

std::uint8_t HostPortTable[8] = {0xF8, 0x03, 0xF8, 0x02, 0x00, 0x00, 0x00, 0x00};

void ResetHostPortTable()
{
    for (std::uint16_t i = 0; i < TableSize; ++i)
        HostPortTable[i] = PowerOnTable[i];
}

std::uint8_t ReadTableByte(std::uint16_t offset)
{
    return offset < TableSize ? HostPortTable[offset] : 0;
}

void WriteTableByte(std::uint16_t offset, std::uint8_t value)
{
    if (offset < TableSize)
        HostPortTable[offset] = value;
}
