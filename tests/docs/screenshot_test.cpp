// comtab_screenshot's parts: reading console fonts through their Unicode
// table, the VGA text-mode rules of the rendering, and stable PNG output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "console/terminal/cp437.h"
#include "tools/screenshot/console_font.h"
#include "tools/screenshot/png_file.h"
#include "tools/screenshot/text_mode_render.h"

namespace {

// Each glyph's rows carry its own glyph number, so a test can tell which
// glyph of the file a byte was given.
std::uint8_t GlyphRow(std::size_t glyph, int row) { return static_cast<std::uint8_t>(glyph + row * 7); }

struct FakeFont {
    int version = 2;
    int height = 16;
    bool table = true;
    int leaveOut = -1;   // a code page 437 byte the table does not list
};

// A font whose glyph g stands for code page 437 byte 255 - g, so that a
// reader going by glyph order instead of by the table gets every byte wrong.
// Every glyph also lists the sequence e + U+0301 (an accented e); a reader
// that took the e of a sequence for the letter would give 'e' glyph 0.
std::vector<std::uint8_t> MakeFont(const FakeFont& wanted)
{
    std::vector<std::uint8_t> f;
    auto le32 = [&f](std::uint32_t v) { for (int i = 0; i < 4; ++i) f.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
    if (wanted.version == 2) {
        f = {0x72, 0xB5, 0x4A, 0x86};
        le32(0); le32(32); le32(wanted.table ? 1 : 0); le32(256); le32(wanted.height); le32(wanted.height); le32(8);
    } else {
        f = {0x36, 0x04, static_cast<std::uint8_t>(wanted.table ? 0x02 : 0x00), static_cast<std::uint8_t>(wanted.height)};
    }
    for (std::size_t g = 0; g < 256; ++g)
        for (int row = 0; row < wanted.height; ++row)
            f.push_back(GlyphRow(g, row));
    if (!wanted.table)
        return f;
    for (int g = 0; g < 256; ++g) {
        const int byte = 255 - g;
        const char32_t character = Cp437ToUnicode[byte];
        if (wanted.version == 2) {
            char utf8[4];
            if (byte != wanted.leaveOut)
                f.insert(f.end(), utf8, AppendCp437AsUtf8(utf8, static_cast<unsigned char>(byte)));
            f.insert(f.end(), {0xFE, 'e', 0xCC, 0x81, 0xFF});
        } else {
            if (byte != wanted.leaveOut)
                f.insert(f.end(), {static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(character >> 8)});
            f.insert(f.end(), {0xFE, 0xFF, 'e', 0x00, 0x01, 0x03, 0xFF, 0xFF});
        }
    }
    return f;
}

// Byte 0 is a blank cell on the PC; it takes the font's space.
TEST(ConsoleFont, EveryByteGetsTheGlyphItsTableNames)
{
    for (int version : {1, 2}) {
        Cp437Font font{};
        std::string error;
        ASSERT_TRUE(ParseCp437Font(MakeFont({.version = version}), font, error)) << version << ": " << error;
        for (int byte : {0x00, 0x01, 0x20, int{'A'}, int{'e'}, 0x7F, 0xB3, 0xC4, 0xDB, 0xFE, 0xFF})
            for (int row : {0, 15})
                EXPECT_EQ(font.glyph[byte][row], GlyphRow(255 - (byte == 0 ? ' ' : byte), row))
                    << "PSF" << version << " byte " << byte;
    }
}

TEST(ConsoleFont, RefusesFontsThatCannotShowCodePage437)
{
    struct Case { const char* what; FakeFont wanted; const char* reason; };
    const Case cases[] = {
        {"PSF2 missing the full block", {.version = 2, .leaveOut = 0xDB}, "byte(s) DB"},
        {"PSF1 missing the black square", {.version = 1, .leaveOut = 0xFE}, "byte(s) FE"},
        {"PSF2 without a table", {.version = 2, .table = false}, "no Unicode table"},
        {"PSF1 without a table", {.version = 1, .table = false}, "no Unicode table"},
        {"PSF2 8x14", {.version = 2, .height = 14}, "not an 8x16 font"},
        {"PSF1 8x8", {.version = 1, .height = 8}, "not an 8x16 font"},
    };
    for (const Case& c : cases) {
        Cp437Font font{};
        std::string error;
        EXPECT_FALSE(ParseCp437Font(MakeFont(c.wanted), font, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    Cp437Font font{};
    std::string error;
    std::vector<std::uint8_t> cut = MakeFont({});
    cut.resize(1000);
    EXPECT_FALSE(ParseCp437Font(cut, font, error));
    EXPECT_FALSE(ParseCp437Font({'B', 'M', 0, 0}, font, error));
}

// A font whose every glyph is the same pattern: the left pixel and the
// right pixel of each row set, the middle clear.
Cp437Font EdgeFont()
{
    Cp437Font font{};
    for (auto& glyph : font.glyph)
        for (auto& row : glyph)
            row = 0x81;
    return font;
}

struct Screen {
    std::uint8_t bytes[TextScreenBytes] = {};
    void Put(int row, int column, std::uint8_t character, std::uint8_t attribute)
    {
        bytes[(row * 80 + column) * 2] = character;
        bytes[(row * 80 + column) * 2 + 1] = attribute;
    }
};

TEST(TextModeRender, NinthColumnRepeatsTheEighthOnlyForLineDrawingBytes)
{
    struct Case { std::uint8_t character; bool repeats; };
    const Case cases[] = {{'A', false}, {0xB3, false}, {0xBF, false}, {0xC0, true}, {0xC4, true},
                          {0xCD, true}, {0xDB, true}, {0xDF, true}, {0xE0, false}, {0xFE, false}};
    static TextModeImage image;
    for (const Case& c : cases) {
        Screen screen;
        screen.Put(3, 10, c.character, 0x1E);
        RenderTextScreen(screen.bytes, EdgeFont(), image);
        const int y = 3 * 16 + 5, x = 10 * 9;
        EXPECT_EQ(image.colour[y][x], 14) << int(c.character);
        EXPECT_EQ(image.colour[y][x + 1], 1) << int(c.character);
        EXPECT_EQ(image.colour[y][x + 7], 14) << int(c.character);
        EXPECT_EQ(image.colour[y][x + 8], c.repeats ? 14 : 1) << int(c.character);
    }
}

TEST(TextModeRender, AttributeGivesForegroundAndBackgroundAndBlinkIsDrawnSteady)
{
    struct Case { std::uint8_t attribute; std::uint8_t foreground, background; };
    const Case cases[] = {{0x07, 7, 0}, {0x1F, 15, 1}, {0x4E, 14, 4}, {0x3B, 11, 3},
                          {0x9F, 15, 1}, {0xF0, 0, 7}, {0x8C, 12, 0}};
    static TextModeImage image;
    for (const Case& c : cases) {
        Screen screen;
        screen.Put(24, 79, 'x', c.attribute);
        RenderTextScreen(screen.bytes, EdgeFont(), image);
        EXPECT_EQ(image.colour[399][711], c.foreground) << std::hex << int(c.attribute);
        EXPECT_EQ(image.colour[399][712], c.background) << std::hex << int(c.attribute);
        EXPECT_EQ(image.colour[399][719], c.background) << std::hex << int(c.attribute);
        EXPECT_EQ(image.colour[383][710], 0) << "the cell beside it stays black";
    }
}

TEST(TextModeRender, PaletteIsTheVgaOne)
{
    const Rgb expected[] = {{0, 0, 0}, {0, 0, 0xAA}, {0xAA, 0x55, 0}, {0xAA, 0xAA, 0xAA}, {0x55, 0x55, 0x55},
                            {0x55, 0xFF, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};
    const int index[] = {0, 1, 6, 7, 8, 11, 14, 15};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(VgaPalette[index[i]].red, expected[i].red) << index[i];
        EXPECT_EQ(VgaPalette[index[i]].green, expected[i].green) << index[i];
        EXPECT_EQ(VgaPalette[index[i]].blue, expected[i].blue) << index[i];
    }
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(PngFile, WritesTheSameBytesEveryTimeAndReadsBackEveryPixel)
{
    Screen screen;
    for (int i = 0; i < 2000; ++i)
        screen.Put(i / 80, i % 80, static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(i * 11));
    static TextModeImage image, back;
    Cp437Font font{};
    std::string error;
    ASSERT_TRUE(ParseCp437Font(MakeFont({}), font, error)) << error;
    RenderTextScreen(screen.bytes, font, image);

    // Both builds' tests may run at once: the process id keeps their files apart.
    const std::string stem = ::testing::TempDir() + "comtab_png_" + std::to_string(getpid());
    const std::string first = stem + "_first.png";
    const std::string second = stem + "_second.png";
    ASSERT_TRUE(WritePng(first, image, error)) << error;
    ASSERT_TRUE(WritePng(second, image, error)) << error;
    const std::string bytes = ReadBytes(first);
    EXPECT_EQ(bytes, ReadBytes(second));
    EXPECT_EQ(bytes.find("tIME"), std::string::npos);

    ASSERT_TRUE(ReadPng(first, back, error)) << error;
    for (int y = 0; y < TextModeImage::Height; ++y)
        for (int x = 0; x < TextModeImage::Width; ++x)
            ASSERT_EQ(back.colour[y][x], image.colour[y][x]) << "pixel " << x << "," << y;
    std::remove(first.c_str());
    std::remove(second.c_str());
}

// The font the pictures are made with, where the machine has it.
TEST(ConsoleFont, TheDebianFontShowsCodePage437)
{
    Cp437Font font{};
    std::string error;
    if (!std::ifstream(COMTAB_CONSOLE_FONT))
        GTEST_SKIP() << COMTAB_CONSOLE_FONT << " is not installed (Debian package console-data)";
    ASSERT_TRUE(LoadCp437Font(COMTAB_CONSOLE_FONT, font, error)) << error;
    auto rowsSet = [&font](int byte, std::uint8_t bits) {
        int rows = 0;
        for (std::uint8_t row : font.glyph[byte])
            rows += row == bits;
        return rows;
    };
    EXPECT_EQ(rowsSet(0x20, 0x00), 16) << "blank";
    EXPECT_EQ(rowsSet(0xDB, 0xFF), 16) << "full block";
    // The half blocks split the cell between them (the VGA's own font gives
    // the upper one 7 rows and the lower one 9).
    EXPECT_EQ(rowsSet(0xDF, 0xFF) + rowsSet(0xDC, 0xFF), 16) << "half blocks";
    for (int row = 0; row < 16; ++row)
        EXPECT_EQ(font.glyph[0xDF][row] ^ font.glyph[0xDC][row], 0xFF) << "half blocks, row " << row;
    EXPECT_GE(rowsSet(0xC4, 0xFF), 1) << "horizontal line";
    EXPECT_GE(rowsSet(0xCD, 0xFF), 2) << "double horizontal line";
    EXPECT_EQ(rowsSet(0xB3, 0x18), 16) << "vertical line";
    EXPECT_NE(std::memcmp(font.glyph['A'], font.glyph['B'], 16), 0);
}

} // namespace
