// The count of serial ports in the BIOS equipment word (bits 9 to 11 of
// 0040:0010), which DOS programs read apart from the table.
#pragma once

#include <cstdint>

struct EquipmentCount {
    std::int16_t was;
    std::int16_t now;
};

// The count becomes the number of slots that are not 0; every other bit
// stays, and the byte at 0040:0011 is written only if it changes.
EquipmentCount UpdateEquipmentCount();
