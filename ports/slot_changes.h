// The table as a command line changes it: addresses given for some slots,
// then the slots that are empty after those get their standard address,
// unless another slot already holds it.
#pragma once

#include <cstdint>

#include "ports/port_table.h"

// In a set of slots, bit k (the value 1 << k) stands for slot k, 1 to 4.
struct SlotChanges {
    std::uint16_t givenSlots;   // the slots with an address of their own
    PortAddress address;        // that address, indexed 1 to 4 by COM number;
                                // once planned, every slot's before the fill
    // Not 0 for each: the switch's bit as the command line has it, which
    // the 8086 build stores with no 0 or 1 made of it.
    std::uint8_t fill;
    std::uint8_t probe;         // fill only where a UART answers
};

// Reads the table once, and gives each slot without an address of its own
// the one the table holds: address is then the table as the given
// addresses leave it.
void PlanSlotChanges(SlotChanges& changes);

// After PlanSlotChanges, writes each slot that changes, in ascending
// order, once: through PokeWord for a given address, through FillSlot for
// a fill. A fill whose standard address another slot holds (after the
// given addresses) is left out, so that two COM numbers never name one
// port: a BIOS that found one card at 2F8 may list it as COM1; with probe,
// so is a fill whose standard address no UART answers. writtenSlots gets
// the slots written; returns how many of them the fill wrote.
std::int16_t ApplySlotChanges(const SlotChanges& changes, std::uint16_t& writtenSlots);
