// The listing of the table on standard output: four lines, one per slot,
// "COM3 3E8", "COM4 none", " (written)" after a slot this run wrote, and
// after a fill, "COM2 none (2F8 is COM1)" for a slot it left empty, naming
// the slot that already holds its standard address, or "COM4 none (no UART
// at 2E8)". With a probe, what answers at each address follows it:
// "COM1 3F8 16550A IRQ 4", and " shared with COM3" after the IRQ when the
// UART of another slot, at another address, raises the same line.
#pragma once

#include <cstdint>

#include "ports/equipment.h"
#include "ports/port_timeouts.h"
#include "ports/slot_changes.h"

// writtenSlots: bit k (1 << k) for each slot k that the run wrote; changes:
// whether the run filled and probed.
void WriteSlotListing(std::uint16_t writtenSlots, const SlotChanges& changes);

// "serial ports in the equipment word: 3 (was 2)", or without "(was ...)"
// when the count was right.
void WriteEquipmentLine(const EquipmentCount& count);

// "COM4 timeout: 01 (was 0)", one line for each slot given a timeout.
void WriteTimeoutLines(const TimeoutChanges& changes);
