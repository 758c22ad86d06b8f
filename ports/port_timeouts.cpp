// Giving the ports the table names a timeout where the BIOS left them none.
#include "ports/port_timeouts.h"

#include "ports/bda.h"
#include "ports/port_table.h"

namespace {
const std::uint8_t FirstPcTimeout = 1;
}

TimeoutChanges GiveTimeouts()
{
    // A word: a byte, which the 8086 keeps in no register that its calls
    // leave alone, would take a stack frame.
    std::uint16_t value = 0;
    for (std::int16_t k = 1; value == 0 && k <= SlotCount; ++k)
        value = ReadTimeoutByte(k);
    if (value == 0)
        value = FirstPcTimeout;
    // Each byte read again where it may be written: nothing else writes
    // them meanwhile, and a slot's write changes no other slot's byte.
    std::uint16_t slots = 0;
    std::uint16_t bit = 2;
    for (std::int16_t k = 1; k <= SlotCount; ++k, bit = static_cast<std::uint16_t>(bit << 1))
        if (ReadSlot(k) != 0 && ReadTimeoutByte(k) == 0) {
            WriteTimeoutByte(k, value);
            slots |= bit;
        }
    TimeoutChanges changes;
    changes.slots = slots;
    changes.value = value;
    return changes;
}
