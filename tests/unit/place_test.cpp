// Placement helpers: centring, padding, and the attribute split.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/screen.h"
#include "kit/place.h"

namespace {

Text Repeat(char byte, int count)
{
    LocalText text;
    for (int i = 0; i < count; ++i)
        Append(text, static_cast<unsigned char>(byte));
    return text;
}

} // namespace

TEST(CentreColumn, FollowsFortyOneMinusHalfTheLength)
{
    struct Case { int length; int column; };
    for (Case c : {Case{0, 41}, {1, 41}, {8, 37}, {27, 28}, {31, 26}, {45, 19}, {48, 17}, {66, 8}, {80, 1}, {82, 0}})
        EXPECT_EQ(CentreColumn(Repeat('x', c.length)), c.column) << c.length << " bytes";
}

TEST(PadToWidth, WidensEvenlyOnBothSides)
{
    struct Case { int width; int length; int result; };
    for (Case c : {Case{30, 27, 31}, {44, 37, 45}, {26, 48, 48}, {3, 0, 4}, {4, 0, 4}, {0, 5, 5}, {-3, 2, 2}, {10, 10, 10}}) {
        Text text = Repeat('x', c.length);
        PadToWidth(static_cast<std::int16_t>(c.width), text);
        ASSERT_EQ(text.length, c.result) << "width " << c.width << ", " << c.length << " bytes";
        const int side = (c.result - c.length) / 2;
        EXPECT_EQ(text, [&] {
            Text expected = Repeat(' ', side);
            Append(expected, Repeat('x', c.length));
            Append(expected, Repeat(' ', side));
            return expected;
        }());
    }
}

TEST(PadToWidth, StopsAtTheTextCapacity)
{
    Text text = MakeText("x");
    PadToWidth(32767, text);
    EXPECT_GE(text.length, Text::Capacity - 1);
    EXPECT_LE(text.length, Text::Capacity);
}

// The padding as a blank each side at a time, for as long as the text is
// short of width and both blanks fit: what the block form must give for
// every width and length, at the capacity and across it.
TEST(PadToWidth, KeepsTheBlankAtATimeRuleForEveryWidthAndLength)
{
    for (int length = 0; length <= Text::Capacity; ++length)
        for (int width = -2; width <= 258; ++width) {
            Text text = Repeat('x', length);
            Text expected = text;
            while (static_cast<int>(expected.length) < width && expected.length + 2 <= Text::Capacity) {
                LocalText wider;
                Append(wider, static_cast<unsigned char>(' '));
                Append(wider, expected);
                Append(wider, static_cast<unsigned char>(' '));
                expected = wider;
            }
            PadToWidth(static_cast<std::int16_t>(width), text);
            ASSERT_EQ(text.length, expected.length) << "width " << width << ", " << length << " bytes";
            ASSERT_TRUE(text == expected) << "width " << width << ", " << length << " bytes";
        }
}

TEST(PrintCentred, PlacesThePaddedSurveyTitle)
{
    ResetScreen(EmulatedScreen);
    Text title = MakeText("BIOS Address of COM Port(s)");
    PadToWidth(30, title);
    SetColours(12, 0);
    PrintCentred(3, title);
    EXPECT_EQ(ReadCellChar(3, 28), 'B');
    EXPECT_EQ(ReadCellAttribute(3, 26), 0x0C);
    EXPECT_EQ(ReadCellAttribute(3, 56), 0x0C);
    EXPECT_EQ(ReadCellAttribute(3, 57), 0x07);
    EXPECT_EQ(CursorColumn(), 57);
    EXPECT_EQ(title.length, 31) << "the text itself is not changed";
}

TEST(SplitAttribute, GivesTheWorkedExamples)
{
    struct Case { int attribute; int fg; int bg; };
    for (Case c : {Case{0x1F, 15, 1}, {0x07, 7, 0}, {0x9F, 31, 1}, {0x4E, 14, 4}, {0xF0, 16, 7}}) {
        std::int16_t fg = -1;
        std::int16_t bg = -1;
        SplitAttribute(fg, bg, static_cast<std::int16_t>(c.attribute));
        EXPECT_EQ(fg, c.fg);
        EXPECT_EQ(bg, c.bg);
    }
}

TEST(SplitAttribute, IsTheExactInverseOfSetTextColourForEveryAttribute)
{
    for (int attribute = 0; attribute < 256; ++attribute) {
        std::int16_t fg = 0;
        std::int16_t bg = 0;
        SplitAttribute(fg, bg, static_cast<std::int16_t>(attribute));
        ASSERT_GE(fg, 0);
        ASSERT_LE(fg, 31);
        ASSERT_GE(bg, 0);
        ASSERT_LE(bg, 7);
        SetTextColour(fg, bg);
        ASSERT_EQ(EmulatedScreen.attribute, attribute);
    }
}

TEST(SetColours, SetsTheConsoleColour)
{
    SetColours(15, 1);
    EXPECT_EQ(EmulatedScreen.attribute, 0x1F);
}
