// The listing of the table on standard output: four lines, one per slot,
// "COM3 3E8", "COM4 none", and " (written)" after a slot this run wrote.
#pragma once

#include <cstdint>

// writtenSlots: bit k (1 << k) for each slot k that the run wrote.
void WriteSlotListing(std::uint16_t writtenSlots);
