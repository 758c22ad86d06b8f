// Carrying out the slot changes of a command line on the table.
#include "ports/slot_changes.h"

#include "ports/port_table.h"

std::int16_t ApplySlotChanges(const SlotChanges& changes, std::uint16_t& writtenSlots)
{
    PortAddress portAddress;
    ReadPortTable(portAddress);
    std::int16_t filled = 0;
    writtenSlots = 0;
    std::uint16_t bit = 2;
    for (std::int16_t k = 1; k <= SlotCount; ++k, bit = static_cast<std::uint16_t>(bit << 1)) {
        const bool given = (changes.givenSlots & bit) != 0;
        const std::int16_t value = given ? changes.address[k] : portAddress[k];
        // A slot emptied and then filled is written once, with its fill.
        if (changes.fill && value == 0) {
            FillSlot(k);
            ++filled;
        } else if (given) {
            PokeWord(static_cast<std::int16_t>(2 * (k - 1)), value);
        } else {
            continue;
        }
        writtenSlots |= bit;
    }
    return filled;
}
