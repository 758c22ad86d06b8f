// Carrying out the slot changes of a command line on the table.
#include "ports/slot_changes.h"

#include "ports/port_table.h"

namespace {
const std::int16_t SlotCount = 4;
}

void ClearSlotChanges(SlotChanges& changes)
{
    for (std::int16_t k = 0; k <= SlotCount; ++k) {
        changes.set[k] = false;
        changes.address[k] = 0;
    }
    changes.fill = false;
}

std::int16_t ApplySlotChanges(const SlotChanges& changes, bool written[5])
{
    PortAddress portAddress;
    ReadPortTable(portAddress);
    std::int16_t filled = 0;
    for (std::int16_t k = 1; k <= SlotCount; ++k) {
        const std::int16_t value = changes.set[k] ? changes.address[k] : portAddress[k];
        written[k] = true;
        // A slot emptied and then filled is written once, with its fill.
        if (changes.fill && value == 0) {
            FillSlot(k);
            ++filled;
        } else if (changes.set[k]) {
            PokeWord(static_cast<std::int16_t>(2 * (k - 1)), value);
        } else {
            written[k] = false;
        }
    }
    return filled;
}
