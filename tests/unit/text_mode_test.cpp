// The video modes the PC console accepts, against the BIOS's own list of
// modes: only the 80-column text modes, whatever else the card offers.
#include <gtest/gtest.h>

#include "console/pc/text_mode.h"

TEST(TextMode, OnlyTheEightyColumnTextModesAreUsable)
{
    struct Case { int mode; int columns; bool usable; const char* what; };
    const Case cases[] = {
        {0x00, 40, false, "40x25 text, grey"},
        {0x01, 40, false, "40x25 text, colour"},
        {0x02, 80, true, "80x25 text, grey (MODE BW80)"},
        {0x03, 80, true, "80x25 text, colour (MODE CO80), also 43 and 50 rows"},
        {0x04, 40, false, "320x200 CGA graphics"},
        {0x05, 40, false, "320x200 CGA graphics, grey"},
        {0x06, 80, false, "640x200 CGA graphics, 80 columns of text"},
        {0x07, 80, true, "80x25 monochrome text (MODE MONO)"},
        {0x0D, 40, false, "320x200 EGA graphics"},
        {0x0E, 80, false, "640x200 EGA graphics"},
        {0x0F, 80, false, "640x350 monochrome graphics"},
        {0x10, 80, false, "640x350 EGA graphics"},
        {0x11, 80, false, "640x480 two colours"},
        {0x12, 80, false, "640x480 VGA graphics"},
        {0x13, 40, false, "320x200 VGA graphics"},
        {0x83, 80, true, "mode 3 set without clearing the screen"},
        {0x87, 80, true, "mode 7 set without clearing the screen"},
        {0x81, 40, false, "mode 1 set without clearing the screen"},
        {0x03, 132, false, "a text mode of 132 columns that reports itself as 3"},
        {0x54, 132, false, "a card's own 132-column text mode"},
        {0xFF, 80, false, "a mode no BIOS lists"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUsableTextMode(static_cast<std::uint8_t>(c.mode), static_cast<std::uint8_t>(c.columns)), c.usable)
            << "mode " << std::hex << c.mode << ": " << c.what;
}
