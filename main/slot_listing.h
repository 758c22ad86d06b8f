// The listing of the table on standard output: four lines, one per slot,
// "COM3 3E8", "COM4 none", and " (written)" after a slot this run wrote.
#pragma once

void WriteSlotListing(const bool written[5]);
