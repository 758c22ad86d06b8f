// Table byte access on the PC, for Open Watcom: the bytes at segment 0x0040
// themselves (bda_pc.cpp does the same for g++).
//
// ES is loaded with the segment inside each access; the compiler reloads ES
// itself wherever it needs it. Each access is one byte move: the BIOS and
// resident programs share the table.
#include "ports/bda.h"

namespace {

const std::uint16_t TableSize = 8;
const std::uint16_t EquipmentHigh = 0x11;
const std::uint16_t TimeoutsBeforeFirst = 0x7B;

std::uint8_t BiosDataByte(std::uint16_t offset);
#pragma aux BiosDataByte = "mov ax,40h" "mov es,ax" "mov al,es:[bx]" \
    __parm [__bx] __value [__al] __modify [__ax __es]

void SetBiosDataByte(std::uint16_t offset, std::uint8_t value);
#pragma aux SetBiosDataByte = "mov dx,40h" "mov es,dx" "mov es:[bx],al" \
    __parm [__bx] [__al] __modify [__dx __es]

// One copy of each access, which every routine below goes through: the
// segment's load pasted into each would cost more than the calls.
std::uint8_t ReadBiosByte(std::uint16_t offset) { return BiosDataByte(offset); }

void WriteBiosByte(std::uint16_t offset, std::uint16_t value) { SetBiosDataByte(offset, static_cast<std::uint8_t>(value)); }

} // namespace

std::uint8_t ReadTableByte(std::uint16_t offset)
{
    if (offset >= TableSize)
        return 0;
    return ReadBiosByte(offset);
}

void WriteTableByte(std::uint16_t offset, std::uint16_t value)
{
    if (offset < TableSize)
        WriteBiosByte(offset, value);
}

std::uint8_t ReadEquipmentHighByte() { return ReadBiosByte(EquipmentHigh); }

void WriteEquipmentHighByte(std::uint16_t value) { WriteBiosByte(EquipmentHigh, value); }

std::uint8_t ReadTimeoutByte(std::int16_t slot)
{
    return ReadBiosByte(static_cast<std::uint16_t>(TimeoutsBeforeFirst + slot));
}

void WriteTimeoutByte(std::int16_t slot, std::uint16_t value)
{
    WriteBiosByte(static_cast<std::uint16_t>(TimeoutsBeforeFirst + slot), value);
}
