// The per-charset glyph table, made once at start: each byte's character is
// looked up in the charset through iconv, then in the line-drawing set, and
// falls back to its ASCII stand-in.
#include "console/terminal/charset.h"

#include <cctype>
#include <string>
#include <clocale>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>

#include "console/terminal/cp437.h"

namespace {

// DEC Special Graphics: the character each of its bytes shows, and for the
// double and mixed lines and the other shades, which it lacks, the single
// line or shade of the same shape, so that a box stays a closed box.
struct LineDrawing {
    char32_t character;
    char byte;
};
constexpr LineDrawing LineDrawingSet[] = {
    {U'▒', 'a'}, {U'°', 'f'}, {U'±', 'g'}, {U'┘', 'j'}, {U'┐', 'k'}, {U'┌', 'l'}, {U'└', 'm'},
    {U'┼', 'n'}, {U'─', 'q'}, {U'├', 't'}, {U'┤', 'u'}, {U'┴', 'v'}, {U'┬', 'w'}, {U'│', 'x'},
    {U'≤', 'y'}, {U'≥', 'z'}, {U'π', '{'}, {U'£', '}'}, {U'·', '~'},
    // The same shapes, drawn with single lines.
    {U'░', 'a'}, {U'▓', 'a'}, {U'═', 'q'}, {U'║', 'x'},
    {U'╒', 'l'}, {U'╓', 'l'}, {U'╔', 'l'}, {U'╕', 'k'}, {U'╖', 'k'}, {U'╗', 'k'},
    {U'╘', 'm'}, {U'╙', 'm'}, {U'╚', 'm'}, {U'╛', 'j'}, {U'╜', 'j'}, {U'╝', 'j'},
    {U'╞', 't'}, {U'╟', 't'}, {U'╠', 't'}, {U'╡', 'u'}, {U'╢', 'u'}, {U'╣', 'u'},
    {U'╤', 'w'}, {U'╥', 'w'}, {U'╦', 'w'}, {U'╧', 'v'}, {U'╨', 'v'}, {U'╩', 'v'},
    {U'╪', 'n'}, {U'╫', 'n'}, {U'╬', 'n'},
};

Glyph OneByte(char byte, GlyphSet set)
{
    return Glyph{{byte, 0, 0}, 1, set};
}

// Printable ASCII shows in either set below 5Fh; from there on the
// line-drawing set has its own characters.
Glyph AsciiGlyph(char byte)
{
    return OneByte(byte, static_cast<unsigned char>(byte) < 0x5F ? GlyphSet::Either : GlyphSet::Ascii);
}

GlyphTable MakeUtf8Glyphs()
{
    GlyphTable table;
    for (int b = 0; b < 256; ++b) {
        Glyph& glyph = table.glyphs[b];
        const char* end = AppendCp437AsUtf8(glyph.bytes, static_cast<unsigned char>(b));
        glyph.length = static_cast<std::uint8_t>(end - glyph.bytes);
        glyph.set = GlyphSet::Either;
    }
    return table;
}

bool IsUtf8(const char* charset)
{
    std::string name;
    for (const char* c = charset; *c != '\0'; ++c)
        if (*c != '-' && *c != '_')
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    return name == "UTF8";
}

// The one byte that is the character in the charset, or 0 when it has none
// the terminal may be sent: one byte, of A0h or more (below that every byte
// is ASCII, a control, or a C1 control).
unsigned char CharsetByte(iconv_t convert, char32_t character)
{
    if (convert == reinterpret_cast<iconv_t>(-1))
        return 0;
    char in[4];
    for (int i = 0; i < 4; ++i)
        in[i] = static_cast<char>(character >> (8 * i));
    char out[8];
    char* inPointer = in;
    char* outPointer = out;
    std::size_t inLeft = sizeof in, outLeft = sizeof out;
    iconv(convert, nullptr, nullptr, nullptr, nullptr);
    if (iconv(convert, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1))
        return 0;
    // A stateful charset may add a shift back to its start.
    iconv(convert, nullptr, nullptr, &outPointer, &outLeft);
    const unsigned char byte = static_cast<unsigned char>(out[0]);
    return outPointer - out == 1 && byte >= 0xA0 ? byte : 0;
}

char LineDrawingByte(char32_t character)
{
    for (const LineDrawing& entry : LineDrawingSet)
        if (entry.character == character)
            return entry.byte;
    return 0;
}

Glyph GlyphInCharset(iconv_t convert, unsigned char b)
{
    const char32_t character = Cp437ToUnicode[b];
    if (character >= 0x20 && character < 0x7F)
        return AsciiGlyph(static_cast<char>(character));
    if (const unsigned char byte = CharsetByte(convert, character))
        return OneByte(static_cast<char>(byte), GlyphSet::Either);
    if (const char byte = LineDrawingByte(character))
        return OneByte(byte, GlyphSet::LineDrawing);
    return AsciiGlyph(Cp437StandIn[b]);
}

} // namespace

const GlyphTable& Utf8Glyphs()
{
    static const GlyphTable table = MakeUtf8Glyphs();
    return table;
}

GlyphTable GlyphsForCharset(const char* charset)
{
    if (IsUtf8(charset))
        return Utf8Glyphs();
    const iconv_t convert = iconv_open(charset, "UTF-32LE");
    GlyphTable table;
    for (int b = 0; b < 256; ++b)
        table.glyphs[b] = GlyphInCharset(convert, static_cast<unsigned char>(b));
    if (convert != reinterpret_cast<iconv_t>(-1))
        iconv_close(convert);
    return table;
}

const char* LocaleCharset()
{
    std::setlocale(LC_CTYPE, "");
    return nl_langinfo(CODESET);
}
