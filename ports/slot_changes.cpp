// Carrying out the slot changes of a command line on the table.
#include "ports/slot_changes.h"

#include "ports/port_table.h"
#include "ports/uart_probe.h"

namespace {

bool Fills(const SlotChanges& changes, std::int16_t k)
{
    const std::int16_t standard = StandardValues[k];
    if (!changes.fill || changes.address[k] != 0 || SlotHolding(changes.address, standard) != 0)
        return false;
    return !changes.probe || ProbeUart(static_cast<std::uint16_t>(standard)).kind >= Uart8250;
}

} // namespace

void PlanSlotChanges(SlotChanges& changes)
{
    // Every slot is read, in order, as ReadPortTable reads them, but with
    // no copy of the table on the stack.
    std::uint16_t bit = 2;
    for (std::int16_t k = 1; k <= SlotCount; ++k, bit = static_cast<std::uint16_t>(bit << 1)) {
        const std::int16_t address = ReadSlot(k);
        if ((changes.givenSlots & bit) == 0)
            changes.address[k] = address;
    }
}

std::int16_t ApplySlotChanges(const SlotChanges& changes, std::uint16_t& writtenSlots)
{
    // The fills need not be added to the plan: each writes a different
    // standard address.
    std::int16_t filled = 0;
    writtenSlots = 0;
    for (std::int16_t k = 1; k <= SlotCount; ++k) {
        // Made from k at each turn rather than kept beside it: one value
        // fewer for the 8086 build to keep in its stack frame.
        const std::uint16_t bit = static_cast<std::uint16_t>(1 << k);
        // A slot emptied and then filled is written once, with its fill.
        if (Fills(changes, k)) {
            FillSlot(k);
            ++filled;
        } else if (changes.givenSlots & bit) {
            PokeWord(static_cast<std::int16_t>(2 * (k - 1)), changes.address[k]);
        } else {
            continue;
        }
        writtenSlots |= bit;
    }
    return filled;
}
