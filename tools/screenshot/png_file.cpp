// PNG output and input through libpng.
#include "tools/screenshot/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace {

void PackFourBitRow(const std::uint8_t* colours, std::vector<png_byte>& row)
{
    for (int x = 0; x < TextModeImage::Width; x += 2)
        row[x / 2] = static_cast<png_byte>(colours[x] << 4 | colours[x + 1]);
}

} // namespace

bool WritePng(const std::string& path, const TextModeImage& image, std::string& error)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        error = "cannot create " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        error = "libpng failed writing " + path;
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, TextModeImage::Width, TextModeImage::Height, 4, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i)
        palette[i] = {VgaPalette[i].red, VgaPalette[i].green, VgaPalette[i].blue};
    png_set_PLTE(png, info, palette, 16);
    // Filters do not pay for palette images; fixing every setting keeps the
    // output the same from run to run.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    std::vector<png_byte> row(TextModeImage::Width / 2);
    for (int y = 0; y < TextModeImage::Height; ++y) {
        PackFourBitRow(image.colour[y], row);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(out) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

namespace {

int PaletteIndexOf(const png_byte* rgb)
{
    for (int i = 0; i < 16; ++i)
        if (VgaPalette[i].red == rgb[0] && VgaPalette[i].green == rgb[1] && VgaPalette[i].blue == rgb[2])
            return i;
    return -1;
}

} // namespace

bool ReadPng(const std::string& path, TextModeImage& image, std::string& error)
{
    png_image file{};
    file.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&file, path.c_str())) {
        error = path + ": " + file.message;
        return false;
    }
    if (file.width != TextModeImage::Width || file.height != TextModeImage::Height) {
        png_image_free(&file);
        error = path + ": not 720x400";
        return false;
    }
    file.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(file));
    if (!png_image_finish_read(&file, nullptr, rgb.data(), 0, nullptr)) {
        error = path + ": " + file.message;
        return false;
    }
    for (int y = 0; y < TextModeImage::Height; ++y)
        for (int x = 0; x < TextModeImage::Width; ++x) {
            const int index = PaletteIndexOf(&rgb[(y * TextModeImage::Width + x) * 3]);
            if (index < 0) {
                error = path + ": a colour outside the VGA palette";
                return false;
            }
            image.colour[y][x] = static_cast<std::uint8_t>(index);
        }
    return true;
}
