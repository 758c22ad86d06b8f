// Table byte access for the host build: an 8-byte store in the BIOS layout
// that records each access.
#include "ports/bda_host.h"

#include "ports/bda.h"

namespace {

constexpr std::array<std::uint8_t, 8> PowerOnTable = {0xF8, 0x03, 0xF8, 0x02, 0x00, 0x00, 0x00, 0x00};
constexpr std::uint16_t PowerOnEquipment = 0x0421;

void Record(bool write, std::uint16_t offset, std::uint8_t value)
{
    if (HostAccessCount < HostAccessCapacity)
        HostAccesses[HostAccessCount] = TableAccess{write, offset, value, HostPortTable};
    ++HostAccessCount;
}

} // namespace

std::array<std::uint8_t, 8> HostPortTable = PowerOnTable;
std::array<TableAccess, HostAccessCapacity> HostAccesses;
std::size_t HostAccessCount = 0;
std::uint16_t HostEquipmentWord = PowerOnEquipment;
int HostEquipmentWrites = 0;

void ResetHostPortTable()
{
    HostPortTable = PowerOnTable;
    HostEquipmentWord = PowerOnEquipment;
}

void ClearTableAccesses()
{
    HostAccessCount = 0;
    HostEquipmentWrites = 0;
}

std::uint8_t ReadTableByte(std::uint16_t offset)
{
    const std::uint8_t value = offset < HostPortTable.size() ? HostPortTable[offset] : 0;
    Record(false, offset, value);
    return value;
}

void WriteTableByte(std::uint16_t offset, std::uint8_t value)
{
    if (offset < HostPortTable.size())
        HostPortTable[offset] = value;
    Record(true, offset, value);
}

std::uint8_t ReadEquipmentHighByte() { return static_cast<std::uint8_t>(HostEquipmentWord >> 8); }

void WriteEquipmentHighByte(std::uint8_t value)
{
    HostEquipmentWord = static_cast<std::uint16_t>((HostEquipmentWord & 0x00FF) | value << 8);
    ++HostEquipmentWrites;
}
