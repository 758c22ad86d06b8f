// The bytes that show each code page 437 byte in the terminal's charset, as
// the locale names it: UTF-8, or any other charset through what it has, the
// terminal's line-drawing set and ASCII stand-ins.
#pragma once

#include <cstdint>

// Which character set G0 must hold for a glyph's bytes. The line-drawing set
// (DEC Special Graphics) differs from ASCII only in 5Fh to 7Eh, and bytes of
// A0h and up are not G0's at all, so most glyphs show under either.
enum class GlyphSet : std::uint8_t { Either, Ascii, LineDrawing };

struct Glyph {
    char bytes[3];
    std::uint8_t length;
    GlyphSet set;
};

struct GlyphTable {
    Glyph glyphs[256];
};

// Every byte as the UTF-8 form of its character; never a set change.
const GlyphTable& Utf8Glyphs();

// The table for a charset named as nl_langinfo(CODESET) names it. In any
// charset but UTF-8 every byte sent is printable ASCII, the line-drawing set
// or a byte of A0h or more that the charset shows as that very character:
// never a control byte, never one of 80h to 9Fh (C1 controls to a terminal),
// never one the charset lacks. A charset iconv does not know gets ASCII.
GlyphTable GlyphsForCharset(const char* charset);

// The charset of the user's locale (LC_CTYPE from the environment).
const char* LocaleCharset();
