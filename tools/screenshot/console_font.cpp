// Reading a PSF console font and picking the code page 437 glyphs from it.
#include "tools/screenshot/console_font.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "console/terminal/cp437.h"

namespace {

constexpr std::uint8_t Psf1Magic[2] = {0x36, 0x04};
constexpr std::uint8_t Psf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::uint8_t Psf1Has512 = 0x01;
constexpr std::uint8_t Psf1HasTable = 0x02;
constexpr std::uint32_t Psf2HasTable = 0x01;

// The parts of a font file that the lookup needs, whatever its version.
struct FontLayout {
    std::size_t glyphsAt = 0;
    std::size_t glyphCount = 0;
    std::size_t bytesPerGlyph = 0;
    std::map<char32_t, std::size_t> glyphOf;   // first glyph that lists the character
};

std::uint32_t Le32(const std::vector<std::uint8_t>& f, std::size_t at)
{
    return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | static_cast<std::uint32_t>(f[at + 3]) << 24;
}

void NoteCharacter(FontLayout& layout, char32_t character, std::size_t glyph)
{
    layout.glyphOf.emplace(character, glyph);
}

// Version 1: 8 pixels wide; the table is 16-bit little-endian code points,
// 0xFFFE starting a combining sequence (skipped), 0xFFFF ending a glyph.
bool ReadPsf1(const std::vector<std::uint8_t>& f, FontLayout& layout, std::string& error)
{
    const std::uint8_t mode = f[2];
    layout.bytesPerGlyph = f[3];
    layout.glyphCount = (mode & Psf1Has512) ? 512 : 256;
    layout.glyphsAt = 4;
    if (layout.bytesPerGlyph != Cp437Font::Height) {
        error = "not an 8x16 font";
        return false;
    }
    if (!(mode & Psf1HasTable)) {
        error = "the font has no Unicode table";
        return false;
    }
    std::size_t at = layout.glyphsAt + layout.glyphCount * layout.bytesPerGlyph;
    bool inSequence = false;
    for (std::size_t glyph = 0; glyph < layout.glyphCount && at + 1 < f.size(); at += 2) {
        const char32_t unit = f[at] | f[at + 1] << 8;
        if (unit == 0xFFFF) {
            ++glyph;
            inSequence = false;
        } else if (unit == 0xFFFE) {
            inSequence = true;
        } else if (!inSequence) {
            NoteCharacter(layout, unit, glyph);
        }
    }
    return true;
}

// Decodes one UTF-8 character at f[at]; returns its length, 0 if malformed.
std::size_t DecodeUtf8(const std::vector<std::uint8_t>& f, std::size_t at, char32_t& out)
{
    const std::uint8_t lead = f[at];
    const std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : lead >> 3 == 30 ? 4 : 0;
    if (length == 0 || at + length > f.size())
        return 0;
    out = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((f[at + i] & 0xC0) != 0x80)
            return 0;
        out = out << 6 | (f[at + i] & 0x3F);
    }
    return length;
}

// Version 2: any size (only 8x16 is taken); the table is UTF-8, 0xFE starting
// a combining sequence (skipped), 0xFF ending a glyph.
bool ReadPsf2(const std::vector<std::uint8_t>& f, FontLayout& layout, std::string& error)
{
    if (f.size() < 32) {
        error = "truncated header";
        return false;
    }
    layout.glyphsAt = Le32(f, 8);
    const std::uint32_t flags = Le32(f, 12);
    layout.glyphCount = Le32(f, 16);
    layout.bytesPerGlyph = Le32(f, 20);
    if (Le32(f, 24) != Cp437Font::Height || Le32(f, 28) != Cp437Font::Width || layout.bytesPerGlyph != Cp437Font::Height) {
        error = "not an 8x16 font";
        return false;
    }
    if (!(flags & Psf2HasTable)) {
        error = "the font has no Unicode table";
        return false;
    }
    std::size_t at = layout.glyphsAt + layout.glyphCount * layout.bytesPerGlyph;
    bool inSequence = false;
    for (std::size_t glyph = 0; glyph < layout.glyphCount && at < f.size();) {
        if (f[at] == 0xFF) {
            ++glyph;
            ++at;
            inSequence = false;
        } else if (f[at] == 0xFE) {
            inSequence = true;
            ++at;
        } else {
            char32_t character = 0;
            const std::size_t length = DecodeUtf8(f, at, character);
            if (length == 0) {
                error = "malformed UTF-8 in the Unicode table";
                return false;
            }
            if (!inSequence)
                NoteCharacter(layout, character, glyph);
            at += length;
        }
    }
    return true;
}

} // namespace

bool ParseCp437Font(const std::vector<std::uint8_t>& f, Cp437Font& font, std::string& error)
{
    FontLayout layout;
    bool read = false;
    if (f.size() >= 4 && std::equal(Psf2Magic, Psf2Magic + 4, f.begin()))
        read = ReadPsf2(f, layout, error);
    else if (f.size() >= 4 && std::equal(Psf1Magic, Psf1Magic + 2, f.begin()))
        read = ReadPsf1(f, layout, error);
    else
        error = "not a PSF font";
    if (!read)
        return false;
    if (layout.glyphsAt + layout.glyphCount * layout.bytesPerGlyph > f.size()) {
        error = "truncated glyph data";
        return false;
    }
    std::string missing;
    for (int byte = 0; byte < 256; ++byte) {
        const auto found = layout.glyphOf.find(Cp437ToUnicode[byte]);
        if (found == layout.glyphOf.end()) {
            char hex[8];
            std::snprintf(hex, sizeof hex, " %02X", byte);
            missing += hex;
            continue;
        }
        const std::size_t at = layout.glyphsAt + found->second * layout.bytesPerGlyph;
        std::copy(f.begin() + at, f.begin() + at + Cp437Font::Height, font.glyph[byte]);
    }
    if (!missing.empty()) {
        error = "no glyph for code page 437 byte(s)" + missing;
        return false;
    }
    return true;
}

bool LoadCp437Font(const std::string& path, Cp437Font& font, std::string& error)
{
    // gzread passes an uncompressed file through unchanged.
    gzFile in = gzopen(path.c_str(), "rb");
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<std::uint8_t> file;
    std::uint8_t chunk[4096];
    int got = 0;
    while ((got = gzread(in, chunk, sizeof chunk)) > 0)
        file.insert(file.end(), chunk, chunk + got);
    const bool failed = got < 0;
    gzclose(in);
    if (failed) {
        error = "cannot read " + path;
        return false;
    }
    if (!ParseCp437Font(file, font, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
