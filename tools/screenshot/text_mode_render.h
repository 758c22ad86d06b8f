// Draws a PC text screen as a VGA in 80x25 text mode shows it: 720x400
// pixels, cells of 9x16, the 16-colour palette.
#pragma once

#include <cstdint>

#include "tools/screenshot/console_font.h"

struct Rgb {
    std::uint8_t red, green, blue;
};

// The VGA's power-on colours for the 16 text attributes' colour numbers.
extern const Rgb VgaPalette[16];

struct TextModeImage {
    static constexpr int Columns = 80;
    static constexpr int Rows = 25;
    static constexpr int CellWidth = 9;
    static constexpr int CellHeight = 16;
    static constexpr int Width = Columns * CellWidth;
    static constexpr int Height = Rows * CellHeight;
    std::uint8_t colour[Height][Width];   // a VgaPalette index per pixel
};

// The screen as video memory at B800:0000 holds it: 2000 pairs of character
// byte and attribute byte, row by row.
constexpr int TextScreenBytes = TextModeImage::Columns * TextModeImage::Rows * 2;

// Blink (attribute bit 7) is drawn as the steady foreground of a blinking
// cell at its visible moment: bits 4 to 6 alone give the background. The
// cursor is not drawn.
void RenderTextScreen(const std::uint8_t (&screen)[TextScreenBytes], const Cp437Font& font, TextModeImage& image);
