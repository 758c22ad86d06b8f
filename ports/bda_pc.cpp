// Table byte access on the PC: the bytes at segment 0x0040 themselves.
//
// The segment is loaded into FS, which the compiler's 16-bit code never
// uses, so DS and ES stay as the compiler expects. Each access is one byte
// move: the BIOS and resident programs share the table.
#include "ports/bda.h"

namespace {
constexpr std::uint16_t BiosDataSegment = 0x0040;
constexpr std::uint16_t TableSize = 8;
constexpr std::uint16_t EquipmentHigh = 0x11;
constexpr std::uint16_t TimeoutsBeforeFirst = 0x7B;
}

std::uint8_t ReadTableByte(std::uint16_t offset)
{
    if (offset >= TableSize)
        return 0;
    std::uint8_t value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(value) : "r"(BiosDataSegment), "b"(offset));
    return value;
}

void WriteTableByte(std::uint16_t offset, std::uint16_t word)
{
    const std::uint8_t value = static_cast<std::uint8_t>(word);
    if (offset >= TableSize)
        return;
    asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%1)" : : "r"(BiosDataSegment), "b"(offset), "q"(value));
}

std::uint8_t ReadEquipmentHighByte()
{
    std::uint8_t value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(value) : "r"(BiosDataSegment), "b"(EquipmentHigh));
    return value;
}

void WriteEquipmentHighByte(std::uint16_t word)
{
    const std::uint8_t value = static_cast<std::uint8_t>(word);
    asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%1)" : : "r"(BiosDataSegment), "b"(EquipmentHigh), "q"(value));
}

std::uint8_t ReadTimeoutByte(std::int16_t slot)
{
    std::uint8_t value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0"
                 : "=q"(value)
                 : "r"(BiosDataSegment), "b"(static_cast<std::uint16_t>(TimeoutsBeforeFirst + slot)));
    return value;
}

void WriteTimeoutByte(std::int16_t slot, std::uint16_t word)
{
    const std::uint8_t value = static_cast<std::uint8_t>(word);
    asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%1)"
                 :
                 : "r"(BiosDataSegment), "b"(static_cast<std::uint16_t>(TimeoutsBeforeFirst + slot)), "q"(value));
}
