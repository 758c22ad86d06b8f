// The listing of the table on standard output: four lines, one per slot,
// "COM3 3E8", "COM4 none", " (written)" after a slot this run wrote, and
// after a fill, "COM2 none (2F8 is COM1)" for a slot it left empty, naming
// the slot that already holds its standard address.
#pragma once

#include <cstdint>

// writtenSlots: bit k (1 << k) for each slot k that the run wrote; filled:
// the run asked for a fill.
void WriteSlotListing(std::uint16_t writtenSlots, bool filled);
