// An 8x16 console font (Linux PSF, version 1 or 2) seen as the PC's code page
// 437 character generator: one 16-row bitmap for each of the 256 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Cp437Font {
    static constexpr int Width = 8;
    static constexpr int Height = 16;
    // glyph[byte][row]: bit 7 is the leftmost pixel.
    std::uint8_t glyph[256][Height];
};

// Reads a PSF file (gzip-compressed or not). Every byte is looked up through
// the font's Unicode table, so the glyph order of the file does not matter;
// a font without a table, of another size, or lacking a character of code
// page 437 is refused with a reason in error.
bool LoadCp437Font(const std::string& path, Cp437Font& font, std::string& error);

// The same, from the file's bytes once decompressed.
bool ParseCp437Font(const std::vector<std::uint8_t>& file, Cp437Font& font, std::string& error);
