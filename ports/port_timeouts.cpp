// Giving the ports the table names a timeout where the BIOS left them none.
#include "ports/port_timeouts.h"

#include "ports/bda.h"
#include "ports/port_table.h"

namespace {
const std::uint8_t FirstPcTimeout = 1;
}

TimeoutChanges GiveTimeouts()
{
    TimeoutChanges changes;
    changes.slots = 0;
    changes.value = 0;
    for (std::int16_t k = 1; changes.value == 0 && k <= SlotCount; ++k)
        changes.value = ReadTimeoutByte(k);
    if (changes.value == 0)
        changes.value = FirstPcTimeout;
    // Each byte read again where it may be written: nothing else writes
    // them meanwhile, and a slot's write changes no other slot's byte.
    std::uint16_t bit = 2;
    for (std::int16_t k = 1; k <= SlotCount; ++k, bit = static_cast<std::uint16_t>(bit << 1))
        if (ReadSlot(k) != 0 && ReadTimeoutByte(k) == 0) {
            WriteTimeoutByte(k, changes.value);
            changes.slots |= bit;
        }
    return changes;
}
