// The table as a command line changes it: addresses given for some slots,
// then the slots that are empty after those get their standard address.
#pragma once

#include <cstdint>

#include "ports/port_table.h"

// In a set of slots, bit k (the value 1 << k) stands for slot k, 1 to 4.
struct SlotChanges {
    std::uint16_t givenSlots;   // the slots with an address of their own
    PortAddress address;        // that address, indexed 1 to 4 by COM number
    bool fill;
};

// Reads the table once, then writes each slot that changes, in ascending
// order, once: through PokeWord for a given address, through FillSlot for
// a fill. writtenSlots gets the slots written; returns how many of them
// the fill wrote.
std::int16_t ApplySlotChanges(const SlotChanges& changes, std::uint16_t& writtenSlots);
