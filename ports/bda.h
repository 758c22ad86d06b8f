// Byte access to the serial-port table at 0040:0000 to 0040:0007.
//
// Single bytes only: the table is shared with the BIOS and resident
// programs, and the PC layer must never touch it as a 16-bit word.
// The PC build links bda_pc.cpp (segment 0x0040 itself); the host build
// links bda_host.cpp (an 8-byte store that lasts for the run).
#pragma once

#include <cstdint>

// Each write takes its byte as the low byte of a word, as the 8086 build
// holds a byte anyway: a byte argument it would widen again at each call.

std::uint8_t ReadTableByte(std::uint16_t offset);              // offset 0 to 7
void WriteTableByte(std::uint16_t offset, std::uint16_t value); // offset 0 to 7

// The high byte of the BIOS equipment word, 0040:0011: bits 1 to 3 count
// the serial ports. Read and written only for /E.
std::uint8_t ReadEquipmentHighByte();
void WriteEquipmentHighByte(std::uint16_t value);

// The INT 14h timeout of slot 1 to 4, the byte at 0040:007B + slot: what
// the BIOS counts down while it waits on that port's UART. Read and written
// only for /E.
std::uint8_t ReadTimeoutByte(std::int16_t slot);
void WriteTimeoutByte(std::int16_t slot, std::uint16_t value);
