// Making the equipment word's serial-port count agree with the table.
#include "ports/equipment.h"

#include "ports/bda.h"
#include "ports/port_table.h"

namespace {
// In the high byte: bits 9 to 11 of the word.
const std::uint8_t CountBits = 0x0E;
}

EquipmentCount UpdateEquipmentCount()
{
    EquipmentCount count;
    count.now = 0;
    for (std::int16_t k = 1; k <= SlotCount; ++k)
        if (ReadSlot(k) != 0)
            ++count.now;
    const std::uint8_t high = ReadEquipmentHighByte();
    count.was = static_cast<std::int16_t>((high & CountBits) >> 1);
    if (count.was != count.now)
        WriteEquipmentHighByte(static_cast<std::uint16_t>((high & ~CountBits) | count.now << 1));
    return count;
}
