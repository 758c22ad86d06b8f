// The monochrome palette: the rule on every attribute, the modes that take
// it, and whole runs in those modes against the same runs in mode 3.
#include <gtest/gtest.h>

#include <set>

#include "console/console.h"
#include "console/monochrome_palette.h"
#include "console/screen.h"
#include "tests/support/scenarios.h"

namespace {

const std::string SourceDir = COMTAB_SOURCE_DIR;

// What a monochrome display is to show for an attribute, worked out from
// its colour numbers: a panel colour (green, cyan, red, magenta, brown or
// white behind the text) in reverse video, else bright or normal text on
// black as the foreground is one of the eight bright colours or not.
int ExpectedOnMonochrome(int attribute)
{
    const int foreground = attribute % 16;
    const int background = attribute / 16 % 8;
    const bool blinking = attribute >= 128;
    const bool panel = background != 0 && background != 1;
    const int shown = panel ? 0x70 : foreground >= 8 ? 0x0F : 0x07;
    return shown + (blinking ? 128 : 0);
}

} // namespace

TEST(MonochromePalette, EveryAttributeBecomesOneOfThreeWithItsBlink)
{
    int reverse = 0, bright = 0, normal = 0;
    for (int attribute = 0; attribute < 256; ++attribute) {
        const int shown = MonochromeAttribute(static_cast<std::uint8_t>(attribute));
        ASSERT_EQ(shown, ExpectedOnMonochrome(attribute)) << std::hex << attribute;
        EXPECT_EQ(shown & 0x80, attribute & 0x80) << "the blink bit of " << std::hex << attribute;
        const int steady = shown & 0x7F;
        reverse += steady == 0x70;
        bright += steady == 0x0F;
        normal += steady == 0x07;
        EXPECT_EQ(MonochromeAttribute(static_cast<std::uint8_t>(shown)), shown)
            << "the result for " << std::hex << attribute << " maps to itself";
    }
    // Six panel backgrounds of 16 foregrounds, blinking or not; on black or
    // blue, eight bright foregrounds and eight others.
    EXPECT_EQ(reverse, 6 * 16 * 2);
    EXPECT_EQ(bright, 2 * 8 * 2);
    EXPECT_EQ(normal, 2 * 8 * 2);
}

TEST(MonochromePalette, OnlyModesSevenAndTwoTakeIt)
{
    for (int mode = 0; mode < 128; ++mode)
        EXPECT_EQ(UsesMonochromePalette(static_cast<std::uint8_t>(mode)), mode == 2 || mode == 7) << mode;
}

// The emulated screen turns the colour when it is set, in those two modes
// only; mode 3 keeps every attribute.
TEST(MonochromePalette, TheEmulatedScreenTakesItWhenToldTheMode)
{
    for (int mode : {2, 3, 7}) {
        ResetScreen(EmulatedScreen);
        EmulatedScreen.mode = static_cast<unsigned char>(mode);
        for (int foreground = 0; foreground < 32; ++foreground)
            for (int background = 0; background < 8; ++background) {
                SetTextColour(static_cast<std::int16_t>(foreground), static_cast<std::int16_t>(background));
                const int attribute = (foreground % 16) + background * 16 + (foreground >= 16 ? 128 : 0);
                const int expected = mode == 3 ? attribute : ExpectedOnMonochrome(attribute);
                ASSERT_EQ(EmulatedScreen.attribute, expected) << "mode " << mode << ": " << foreground << " on "
                                                              << background;
            }
    }
}

// The survey as a user sees it on a Hercules card: the panel in
// reverse video, the title and the NOT Found lines bright on black, the
// shadow normal; the characters as in colour.
TEST(MonochromePalette, TheSurveyInModeSeven)
{
    const std::uint8_t table[8] = {0xF8, 0x03, 0xF8, 0x02, 0, 0, 0, 0};
    EmulateRun(table, "", PowerOnMode);
    const PcScreen colour = EmulatedScreen;
    EmulateRun(table, "", 7);
    const auto attributeAt = [](int row, int column) { return EmulatedScreen.cells[row - 1][column - 1].attribute; };
    EXPECT_EQ(attributeAt(1, 1), 0x0F) << "the blue desktop";
    EXPECT_EQ(attributeAt(3, 23), 0x70) << "the panel's frame";
    EXPECT_EQ(attributeAt(3, 30), 0x0F) << "the title";
    EXPECT_EQ(attributeAt(5, 30), 0x70) << "COM1's address line";
    EXPECT_EQ(attributeAt(7, 30), 0x0F) << "COM3's NOT Found line";
    EXPECT_EQ(attributeAt(9, 30), 0x70) << "the panel's body";
    EXPECT_EQ(attributeAt(11, 30), 0x07) << "the shadow";
    for (int r = 0; r < PcScreen::Rows; ++r)
        for (int c = 0; c < PcScreen::Columns; ++c)
            ASSERT_EQ(EmulatedScreen.cells[r][c].character, colour.cells[r][c].character) << r + 1 << "," << c + 1;
}

class MonochromeRun : public ::testing::TestWithParam<Scenario> {};

// Every screen of every scenario, in modes 7 and 2, is the mode 3 screen
// with each cell's attribute put through the rule, and nothing else
// changed: characters, cursor, its shape, bells and the table written.
TEST_P(MonochromeRun, EveryScreenIsTheColourOneThroughTheRule)
{
    const Scenario& s = GetParam();
    const std::vector<RunScreen> colour = ScreensOfRun(s.table, s.keys, PowerOnMode);
    ASSERT_FALSE(colour.empty());
    for (std::uint8_t mode : {std::uint8_t{7}, std::uint8_t{2}}) {
        const std::vector<RunScreen> mono = ScreensOfRun(s.table, s.keys, mode);
        ASSERT_EQ(mono.size(), colour.size()) << "mode " << int{mode};
        for (std::size_t i = 0; i < mono.size(); ++i) {
            const PcScreen& want = colour[i].screen;
            const PcScreen& got = mono[i].screen;
            EXPECT_EQ(mono[i].programEnds, colour[i].programEnds);
            EXPECT_EQ(got.row, want.row);
            EXPECT_EQ(got.column, want.column);
            EXPECT_EQ(got.cursorStart, want.cursorStart);
            EXPECT_EQ(got.cursorEnd, want.cursorEnd);
            EXPECT_EQ(got.bells, want.bells);
            EXPECT_EQ(got.attribute, ExpectedOnMonochrome(want.attribute));
            for (int r = 0; r < PcScreen::Rows; ++r)
                for (int c = 0; c < PcScreen::Columns; ++c) {
                    ASSERT_EQ(got.cells[r][c].character, want.cells[r][c].character)
                        << "mode " << int{mode} << ", screen " << i << ", cell " << r + 1 << "," << c + 1;
                    ASSERT_EQ(got.cells[r][c].attribute, ExpectedOnMonochrome(want.cells[r][c].attribute))
                        << "mode " << int{mode} << ", screen " << i << ", cell " << r + 1 << "," << c + 1;
                }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, MonochromeRun,
                         ::testing::ValuesIn(LoadScenarios(SourceDir + "/tests/scenarios.txt")), NameOfCase());
