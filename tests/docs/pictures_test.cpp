// The README's pictures show the program as it is: each docs/NAME.png must
// be, pixel for pixel, the picture of the screen its scenario in
// docs/screenshots.txt ends on. The pictures are made from DOSBox's screens
// and this test renders the emulated console's, which the DOS differential
// test holds equal to them. A failure means: run `make screenshots`.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "console/screen.h"
#include "tests/support/scenarios.h"
#include "tools/screenshot/console_font.h"
#include "tools/screenshot/png_file.h"
#include "tools/screenshot/text_mode_render.h"

namespace {

const std::string SourceDir = COMTAB_SOURCE_DIR;

std::vector<Scenario> Pictures() { return LoadScenarios(SourceDir + "/docs/screenshots.txt"); }

class Picture : public ::testing::TestWithParam<Scenario> {};

TEST_P(Picture, MatchesTheScreenItShows)
{
    const Scenario& s = GetParam();
    Cp437Font font{};
    std::string error;
    if (!std::ifstream(COMTAB_CONSOLE_FONT))
        GTEST_SKIP() << COMTAB_CONSOLE_FONT << " is not installed (Debian package console-data)";
    ASSERT_TRUE(LoadCp437Font(COMTAB_CONSOLE_FONT, font, error)) << error;

    EmulateRun(s.table, s.keys, s.mode);
    static_assert(sizeof EmulatedScreen.cells == TextScreenBytes);
    std::uint8_t screen[TextScreenBytes];
    std::memcpy(screen, EmulatedScreen.cells, sizeof screen);
    static TextModeImage expected, committed;
    RenderTextScreen(screen, font, expected);

    const std::string path = SourceDir + "/docs/" + s.name + ".png";
    ASSERT_TRUE(ReadPng(path, committed, error)) << error;
    for (int y = 0; y < TextModeImage::Height; ++y)
        for (int x = 0; x < TextModeImage::Width; ++x)
            ASSERT_EQ(committed.colour[y][x], expected.colour[y][x])
                << path << " differs first in the cell at row " << y / 16 + 1 << ", column " << x / 9 + 1
                << "; run make screenshots";
}

INSTANTIATE_TEST_SUITE_P(Readme, Picture, ::testing::ValuesIn(Pictures()), NameOfCase());

} // namespace
