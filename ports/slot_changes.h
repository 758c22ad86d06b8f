// The table as a command line changes it: addresses given for some slots,
// then the slots that are empty after those get their standard address.
#pragma once

#include <cstdint>

struct SlotChanges {
    bool set[5];               // indexed 1 to 4 by COM number
    std::int16_t address[5];   // the address for each slot that is set
    bool fill;
};

void ClearSlotChanges(SlotChanges& changes);

// Reads the table once, then writes each slot that changes, in ascending
// order, once: through PokeWord for a given address, through FillSlot for
// a fill. written[k] tells whether slot k was written. Returns how many
// slots the fill wrote.
std::int16_t ApplySlotChanges(const SlotChanges& changes, bool written[5]);
