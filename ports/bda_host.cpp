// Table byte access for the host build: an 8-byte store in the BIOS layout
// that records each access.
#include "ports/bda_host.h"

#include "ports/bda.h"

namespace {

constexpr std::array<std::uint8_t, 8> PowerOnTable = {0xF8, 0x03, 0xF8, 0x02, 0x00, 0x00, 0x00, 0x00};
constexpr std::uint16_t PowerOnEquipment = 0x0421;
constexpr std::array<std::uint8_t, 4> PowerOnTimeouts = {0x01, 0x01, 0x00, 0x00};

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
std::array<std::uint8_t, 4> HostTimeouts = PowerOnTimeouts;
int HostEquipmentWrites = 0;
int HostTimeoutWrites = 0;

void ResetHostPortTable()
{
    HostPortTable = PowerOnTable;
    HostEquipmentWord = PowerOnEquipment;
    HostTimeouts = PowerOnTimeouts;
}

void ClearTableAccesses()
{
    HostAccessCount = 0;
    HostEquipmentWrites = 0;
    HostTimeoutWrites = 0;
}

std::uint8_t ReadTableByte(std::uint16_t offset)
{
    const std::uint8_t value = offset < HostPortTable.size() ? HostPortTable[offset] : 0;
    Record(false, offset, value);
    return value;
}

void WriteTableByte(std::uint16_t offset, std::uint16_t word)
{
    const std::uint8_t value = static_cast<std::uint8_t>(word);
    if (offset < HostPortTable.size())
        HostPortTable[offset] = value;
    Record(true, offset, value);
}

std::uint8_t ReadEquipmentHighByte() { return static_cast<std::uint8_t>(HostEquipmentWord >> 8); }

void WriteEquipmentHighByte(std::uint16_t word)
{
    const std::uint8_t value = static_cast<std::uint8_t>(word);
    HostEquipmentWord = static_cast<std::uint16_t>((HostEquipmentWord & 0x00FF) | value << 8);
    ++HostEquipmentWrites;
}

std::uint8_t ReadTimeoutByte(std::int16_t slot)
{
    return slot >= 1 && slot <= 4 ? HostTimeouts[static_cast<std::size_t>(slot - 1)] : 0;
}

void WriteTimeoutByte(std::int16_t slot, std::uint16_t word)
{
    const std::uint8_t value = static_cast<std::uint8_t>(word);
    if (slot >= 1 && slot <= 4)
        HostTimeouts[static_cast<std::size_t>(slot - 1)] = value;
    ++HostTimeoutWrites;
}
