// The VGA text-mode picture of a screen: glyphs, ninth column and colours.
#include "tools/screenshot/text_mode_render.h"

const Rgb VgaPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

namespace {

// The VGA extends the line-drawing bytes into the ninth pixel column so
// that horizontal lines and frames join up; every other byte gets a blank
// ninth column.
bool RepeatsEighthColumn(std::uint8_t character)
{
    return character >= 0xC0 && character <= 0xDF;
}

void RenderCell(int row, int column, std::uint8_t character, std::uint8_t attribute, const Cp437Font& font,
                TextModeImage& image)
{
    const std::uint8_t foreground = attribute & 0x0F;
    const std::uint8_t background = (attribute >> 4) & 0x07;
    for (int y = 0; y < TextModeImage::CellHeight; ++y) {
        const std::uint8_t bits = font.glyph[character][y];
        std::uint8_t* pixel = &image.colour[row * TextModeImage::CellHeight + y][column * TextModeImage::CellWidth];
        for (int x = 0; x < Cp437Font::Width; ++x)
            pixel[x] = (bits & (0x80 >> x)) ? foreground : background;
        pixel[8] = RepeatsEighthColumn(character) && (bits & 0x01) ? foreground : background;
    }
}

} // namespace

void RenderTextScreen(const std::uint8_t (&screen)[TextScreenBytes], const Cp437Font& font, TextModeImage& image)
{
    for (int row = 0; row < TextModeImage::Rows; ++row)
        for (int column = 0; column < TextModeImage::Columns; ++column) {
            const int at = (row * TextModeImage::Columns + column) * 2;
            RenderCell(row, column, screen[at], screen[at + 1], font, image);
        }
}
