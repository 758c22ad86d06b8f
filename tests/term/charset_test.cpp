// The glyph tables of charsets other than UTF-8: every glyph is a byte the
// terminal shows as the character itself, the line-drawing set's, or an
// ASCII stand-in, and never a control byte or one of 80h to 9Fh.
#include <gtest/gtest.h>

#include <iconv.h>

#include "console/terminal/charset.h"
#include "console/terminal/cp437.h"

namespace {

// The character a byte of the charset stands for, read back by iconv the
// other way from the table's making; 0 when it stands for none.
char32_t CharacterOf(const char* charset, unsigned char byte)
{
    const iconv_t convert = iconv_open("UTF-32BE", charset);
    if (convert == reinterpret_cast<iconv_t>(-1))
        return 0;
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[4] = {};
    char* inPointer = in;
    char* outPointer = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = 4;
    const bool done = iconv(convert, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(convert);
    return done && outLeft == 0 ? static_cast<char32_t>(out[0] << 24 | out[1] << 16 | out[2] << 8 | out[3]) : 0;
}

// KOI8-R has its single lines at 80h to 8Ah, where a terminal sees C1
// controls, and its double lines from A0h on; CP437 as a locale's charset
// has accented letters at 80h to 9Fh; EUC-JP has lines only as two bytes.
const char* const Charsets[] = {"ANSI_X3.4-1968", "ISO-8859-1", "ISO-8859-15", "KOI8-R", "CP437", "EUC-JP",
                                "NO-SUCH-CHARSET"};

TEST(Charset, EveryGlyphIsOneByteTheTerminalShows)
{
    for (const char* charset : Charsets) {
        const GlyphTable table = GlyphsForCharset(charset);
        for (int b = 0; b < 256; ++b) {
            SCOPED_TRACE(std::string(charset) + ", byte " + std::to_string(b));
            const Glyph& glyph = table.glyphs[b];
            ASSERT_EQ(glyph.length, 1);
            const unsigned char byte = static_cast<unsigned char>(glyph.bytes[0]);
            if (glyph.set == GlyphSet::LineDrawing) {
                EXPECT_TRUE(byte >= 0x5F && byte <= 0x7E);
            } else if (byte >= 0xA0) {
                EXPECT_EQ(glyph.set, GlyphSet::Either);
                EXPECT_EQ(static_cast<unsigned>(CharacterOf(charset, byte)), static_cast<unsigned>(Cp437ToUnicode[b]));
            } else {
                EXPECT_TRUE(byte >= 0x20 && byte < 0x7F);
                EXPECT_EQ(glyph.set, byte >= 0x5F ? GlyphSet::Ascii : GlyphSet::Either);
            }
        }
    }
}

// Which way a few bytes go, by charset: the charset's own byte where it has
// the character outside 80h to 9Fh, else the line-drawing set, else ASCII.
TEST(Charset, CharsetThenLineDrawingThenStandIn)
{
    struct Case {
        const char* charset;
        unsigned char cp437;
        GlyphSet set;
        unsigned char byte;
    };
    const Case cases[] = {
        {"ANSI_X3.4-1968", 'a', GlyphSet::Ascii, 'a'},
        {"ANSI_X3.4-1968", 'A', GlyphSet::Either, 'A'},
        {"ANSI_X3.4-1968", 0x00, GlyphSet::Either, ' '},
        {"ANSI_X3.4-1968", 0xC4, GlyphSet::LineDrawing, 'q'},    // ─
        {"ANSI_X3.4-1968", 0xCD, GlyphSet::LineDrawing, 'q'},    // ═ drawn single
        {"ANSI_X3.4-1968", 0xD5, GlyphSet::LineDrawing, 'l'},    // ╒
        {"ANSI_X3.4-1968", 0xBA, GlyphSet::LineDrawing, 'x'},    // ║
        {"ANSI_X3.4-1968", 0xF8, GlyphSet::LineDrawing, 'f'},    // °
        {"ANSI_X3.4-1968", 0xDB, GlyphSet::Either, '#'},         // █
        {"ANSI_X3.4-1968", 0xFE, GlyphSet::Either, '*'},         // ■
        {"ANSI_X3.4-1968", 0xAE, GlyphSet::Either, '<'},         // «
        {"ANSI_X3.4-1968", 0x82, GlyphSet::Ascii, 'e'},          // é
        {"ANSI_X3.4-1968", 0xFF, GlyphSet::Either, ' '},         // no-break space
        {"ISO-8859-1", 0xAE, GlyphSet::Either, 0xAB},            // «
        {"ISO-8859-1", 0x82, GlyphSet::Either, 0xE9},            // é
        {"ISO-8859-1", 0xF8, GlyphSet::Either, 0xB0},            // ° in the charset beats the line-drawing set
        {"ISO-8859-1", 0xFF, GlyphSet::Either, 0xA0},
        {"ISO-8859-1", 0xC4, GlyphSet::LineDrawing, 'q'},
        {"ISO-8859-1", 0x01, GlyphSet::Ascii, 'o'},             // ☺
        {"KOI8-R", 0xC4, GlyphSet::LineDrawing, 'q'},            // ─ is 80h in KOI8-R: a C1 control
        {"KOI8-R", 0xCD, GlyphSet::Either, 0xA0},                // ═
        {"CP437", 0x82, GlyphSet::Ascii, 'e'},                   // é is 82h in CP437: a C1 control
        {"CP437", 0xC4, GlyphSet::Either, 0xC4},
        {"EUC-JP", 0xC4, GlyphSet::LineDrawing, 'q'},
        {"NO-SUCH-CHARSET", 0x82, GlyphSet::Ascii, 'e'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.charset) + ", byte " + std::to_string(c.cp437));
        const Glyph glyph = GlyphsForCharset(c.charset).glyphs[c.cp437];
        EXPECT_EQ(glyph.set, c.set);
        EXPECT_EQ(static_cast<unsigned char>(glyph.bytes[0]), c.byte);
    }
}

TEST(Charset, Utf8ByAnyOfItsNames)
{
    for (const char* name : {"UTF-8", "utf8", "utf-8", "UTF_8"}) {
        SCOPED_TRACE(name);
        const GlyphTable table = GlyphsForCharset(name);
        const Glyph& line = table.glyphs[0xC4];
        EXPECT_EQ(std::string(line.bytes, line.length), "\xe2\x94\x80");
        EXPECT_EQ(line.set, GlyphSet::Either);
    }
}

} // namespace
