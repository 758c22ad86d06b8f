// comtab_screenshot: turns a saved text screen (the 4000 bytes of B800:0000)
// into the PNG picture a VGA would show.
//
//   comtab_screenshot [--font FILE.psf[.gz]] SCREEN_FILE PICTURE.png
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/screenshot/console_font.h"
#include "tools/screenshot/png_file.h"
#include "tools/screenshot/text_mode_render.h"

namespace {

bool ReadScreen(const char* path, std::uint8_t (&screen)[TextScreenBytes])
{
    FILE* in = std::fopen(path, "rb");
    if (!in) {
        std::perror(path);
        return false;
    }
    const std::size_t got = std::fread(screen, 1, sizeof screen, in);
    const bool longer = std::fgetc(in) != EOF;
    std::fclose(in);
    if (got != sizeof screen || longer) {
        std::fprintf(stderr, "%s: a text screen is exactly %d bytes\n", path, TextScreenBytes);
        return false;
    }
    return true;
}

int Usage()
{
    std::fprintf(stderr, "usage: comtab_screenshot [--font FILE] SCREEN_FILE PICTURE.png\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string fontPath = COMTAB_CONSOLE_FONT;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--font") == 0) {
        fontPath = argv[2];
        first = 3;
    }
    if (argc - first != 2)
        return Usage();

    static Cp437Font font;
    static std::uint8_t screen[TextScreenBytes];
    static TextModeImage image;
    std::string error;
    if (!LoadCp437Font(fontPath, font, error)) {
        std::fprintf(stderr, "comtab_screenshot: %s\n", error.c_str());
        return 1;
    }
    if (!ReadScreen(argv[first], screen))
        return 1;
    RenderTextScreen(screen, font, image);
    if (!WritePng(argv[first + 1], image, error)) {
        std::fprintf(stderr, "comtab_screenshot: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
