// Table byte access for the host build: an 8-byte store in the BIOS layout.
#include "ports/bda_host.h"

#include "ports/bda.h"

namespace {
constexpr std::array<std::uint8_t, 8> PowerOnTable = {0xF8, 0x03, 0xF8, 0x02, 0x00, 0x00, 0x00, 0x00};
}

std::array<std::uint8_t, 8> HostPortTable = PowerOnTable;

void ResetHostPortTable()
{
    HostPortTable = PowerOnTable;
}

std::uint8_t ReadTableByte(std::uint16_t offset)
{
    return offset < HostPortTable.size() ? HostPortTable[offset] : 0;
}

void WriteTableByte(std::uint16_t offset, std::uint8_t value)
{
    if (offset < HostPortTable.size())
        HostPortTable[offset] = value;
}
