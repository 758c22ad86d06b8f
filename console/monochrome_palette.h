// The colours the screens take on a monochrome display. An MDA or Hercules
// card (mode 7) shows every colour but a few as bright text on black, and
// MODE BW80 (mode 2) shows the colours as grey levels nobody chose; in those
// two modes every attribute the program sets is turned into one of the three
// a monochrome display shows apart: reverse video (70h), bright (0Fh) and
// normal (07h). Both the PC console and the emulated screen go through this
// rule, so that the two stay cell for cell the same.
#pragma once

#include <cstdint>

// mode without bit 7 (the BIOS's flag of a mode set that kept the screen).
inline bool UsesMonochromePalette(std::uint8_t mode) { return mode == 2 || mode == 7; }

// A background of 2 to 7 (every panel, box and caption) becomes reverse
// video; a black or blue one becomes bright text when the foreground is
// bright, else normal text. The blink bit stays. Each result maps to
// itself, so that a colour read back from the screen and set again is the
// same colour.
inline std::uint8_t MonochromeAttribute(std::uint8_t attribute)
{
    const std::uint8_t blink = static_cast<std::uint8_t>(attribute & 0x80);
    if ((attribute & 0x70) >= 0x20)
        return static_cast<std::uint8_t>(0x70 | blink);
    return static_cast<std::uint8_t>(((attribute & 0x08) != 0 ? 0x0F : 0x07) | blink);
}
