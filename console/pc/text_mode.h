// The video modes the PC console draws in: the 80-column text modes, in
// colour (3), in grey (2) or on a monochrome card (7). The 40-column modes
// and every graphics mode would show the screens as garbage, and a mode
// this program does not know may be anything.
#pragma once

#include <cstdint>

const std::uint8_t ScreenColumns = 80;

// mode and columns as the BIOS reports them (INT 10h AH=0Fh). Bit 7 of the
// mode is the flag of a mode set that kept the screen, which some BIOSes
// report back; the mode is the same.
inline bool IsUsableTextMode(std::uint8_t mode, std::uint8_t columns)
{
    const std::uint8_t number = static_cast<std::uint8_t>(mode & 0x7F);
    return columns == ScreenColumns && (number == 2 || number == 3 || number == 7);
}
