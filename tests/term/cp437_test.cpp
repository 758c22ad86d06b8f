// The code page 437 table against references it was not made from: iconv's
// own CP437 for the printable bytes, and a list written out here for the
// glyphs the PC shows for the control bytes, which iconv maps to controls.
#include <gtest/gtest.h>

#include <iconv.h>

#include "console/terminal/cp437.h"

namespace {

// Byte 0 shows as a blank on the PC (a cleared screen is full of them), and a
// terminal can show no U+0000, so the table has a space there. 7Fh is the
// PC's house. FFh is the PC's non-breaking space, as in iconv's table.
const std::pair<unsigned char, char32_t> ControlGlyphs[] = {
    {0x00, U' '},
    {0x01, U'☺'}, {0x02, U'☻'}, {0x03, U'♥'}, {0x04, U'♦'}, {0x05, U'♣'}, {0x06, U'♠'}, {0x07, U'•'},
    {0x08, U'◘'}, {0x09, U'○'}, {0x0A, U'◙'}, {0x0B, U'♂'}, {0x0C, U'♀'}, {0x0D, U'♪'}, {0x0E, U'♫'},
    {0x0F, U'☼'}, {0x10, U'►'}, {0x11, U'◄'}, {0x12, U'↕'}, {0x13, U'‼'}, {0x14, U'¶'}, {0x15, U'§'},
    {0x16, U'▬'}, {0x17, U'↨'}, {0x18, U'↑'}, {0x19, U'↓'}, {0x1A, U'→'}, {0x1B, U'←'}, {0x1C, U'∟'},
    {0x1D, U'↔'}, {0x1E, U'▲'}, {0x1F, U'▼'}, {0x7F, U'⌂'}, {0xFF, U'\u00A0'},
};

// The character iconv's CP437 gives for a byte.
char32_t IconvCp437(iconv_t convert, unsigned char byte)
{
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[4] = {};
    char* inPointer = in;
    char* outPointer = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = 4;
    if (iconv(convert, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1) || outLeft != 0)
        return 0;
    return static_cast<char32_t>(out[0] << 24 | out[1] << 16 | out[2] << 8 | out[3]);
}

TEST(Cp437, PrintableBytesAsIconvHasThem)
{
    const iconv_t convert = iconv_open("UTF-32BE", "CP437");
    ASSERT_NE(convert, reinterpret_cast<iconv_t>(-1)) << "iconv has no CP437";
    for (int b = 0x20; b <= 0xFE; ++b) {
        if (b == 0x7F)
            continue;
        SCOPED_TRACE(b);
        EXPECT_EQ(static_cast<unsigned>(Cp437ToUnicode[b]), static_cast<unsigned>(IconvCp437(convert, b)));
    }
    iconv_close(convert);
}

TEST(Cp437, ControlBytesAsThePcShowsThem)
{
    for (const auto& [byte, glyph] : ControlGlyphs) {
        SCOPED_TRACE(static_cast<int>(byte));
        EXPECT_EQ(static_cast<unsigned>(Cp437ToUnicode[byte]), static_cast<unsigned>(glyph));
    }
}

// The stand-ins are what a terminal shows where it has nothing closer: each
// one printable ASCII, and the ASCII bytes themselves unchanged.
TEST(Cp437, StandInsArePrintableAscii)
{
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const unsigned char standIn = static_cast<unsigned char>(Cp437StandIn[b]);
        EXPECT_TRUE(standIn >= 0x20 && standIn < 0x7F);
        if (b >= 0x20 && b < 0x7F) {
            EXPECT_EQ(standIn, b);
        }
    }
    EXPECT_EQ(Cp437StandIn[256], '\0');
}

} // namespace
