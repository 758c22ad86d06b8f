// The emulated PC screen: colours, teletype rules, reads, cursor shape.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/screen.h"

namespace {

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { ResetScreen(EmulatedScreen); }
    static Text Bytes(std::initializer_list<unsigned char> bytes)
    {
        LocalText text;
        for (unsigned char b : bytes)
            Append(text, b);
        return text;
    }
};

} // namespace

TEST_F(ScreenTest, ColourComposesForegroundBlinkAndBackground)
{
    struct Case { std::int16_t fg, bg; unsigned char attribute; };
    for (Case c : {Case{15, 1, 0x1F}, Case{7, 0, 0x07}, Case{31, 9, 0x9F}, Case{14, 4, 0x4E}, Case{16, 7, 0xF0}}) {
        SetTextColour(c.fg, c.bg);
        EXPECT_EQ(EmulatedScreen.attribute, c.attribute) << c.fg << " on " << c.bg;
    }
}

TEST_F(ScreenTest, WriteTextColoursEachCellAndMovesTheCursor)
{
    SetTextColour(14, 4);
    MoveCursor(5, 10);
    WriteText(MakeText("COM Port"));
    EXPECT_EQ(CursorRow(), 5);
    EXPECT_EQ(CursorColumn(), 18);
    EXPECT_EQ(ReadCellAttribute(5, 17), 0x4E);
    EXPECT_EQ(ReadCellChar(5, 17), 't');
    EXPECT_EQ(ReadCellAttribute(5, 18), 0x07) << "the cell after the text is untouched";
}

TEST_F(ScreenTest, ControlBytesActLikeTheTeletype)
{
    SetTextColour(15, 1);
    MoveCursor(3, 5);
    WriteText(Bytes({'A', 0x08, 0x08, 'B', 0x0D, 'C', 0x0A, 'D', 0x07}));
    EXPECT_EQ(ReadCellChar(3, 4), 'B') << "backspace moves one column back";
    EXPECT_EQ(ReadCellChar(3, 1), 'C') << "carriage return goes to column 1";
    EXPECT_EQ(ReadCellChar(4, 2), 'D') << "line feed keeps the column";
    EXPECT_EQ(EmulatedScreen.bells, 1u);
    EXPECT_EQ(CursorRow(), 4);
    EXPECT_EQ(CursorColumn(), 3);
}

TEST_F(ScreenTest, BackspaceStopsAtColumnOne)
{
    MoveCursor(2, 1);
    WriteText(Bytes({0x08}));
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 2);
}

TEST_F(ScreenTest, OtherControlBytesShowAsGlyphsInTheCellsOwnColour)
{
    SetTextColour(15, 1);
    MoveCursor(1, 1);
    WriteText(Bytes({0x01}));
    EXPECT_EQ(ReadCellChar(1, 1), 0x01);
    EXPECT_EQ(ReadCellAttribute(1, 1), 0x07) << "the teletype alone keeps the cell's attribute";
    EXPECT_EQ(CursorColumn(), 2);
}

TEST_F(ScreenTest, ColumnEightyWrapsAndTheLastRowScrolls)
{
    MoveCursor(1, 1);
    WriteText(MakeText("top"));
    MoveCursor(25, 79);
    WriteText(MakeText("xy"));
    EXPECT_EQ(CursorRow(), 25) << "writing into column 80 of row 25 scrolls";
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(ReadCellChar(24, 79), 'x');
    EXPECT_EQ(ReadCellChar(24, 80), 'y');
    EXPECT_EQ(ReadCellChar(1, 1), ' ') << "row 1 scrolled off";
    EXPECT_EQ(ReadCellChar(25, 1), ' ');
}

TEST_F(ScreenTest, WriteLineEndsWithCarriageReturnAndLineFeed)
{
    MoveCursor(18, 40);
    WriteLine(MakeText("Y"));
    EXPECT_EQ(ReadCellChar(18, 40), 'Y');
    EXPECT_EQ(CursorRow(), 19);
    EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(ScreenTest, ClearScreenUsesTheCurrentAttributeAndHomesTheCursor)
{
    MoveCursor(10, 10);
    WriteText(MakeText("x"));
    SetTextColour(15, 1);
    ClearScreen();
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) {
            ASSERT_EQ(ReadCellChar(row, column), ' ');
            ASSERT_EQ(ReadCellAttribute(row, column), 0x1F);
        }
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(ScreenTest, CellReadsLeaveTheCursorAlone)
{
    MoveCursor(7, 9);
    HideCursor();
    const unsigned char shape = EmulatedScreen.cursorStart;
    (void)ReadCellChar(20, 20);
    (void)ReadCellAttribute(1, 80);
    EXPECT_EQ(CursorRow(), 7);
    EXPECT_EQ(CursorColumn(), 9);
    EXPECT_EQ(EmulatedScreen.cursorStart, shape);
}

TEST_F(ScreenTest, HideAndShowTouchOnlyTheHideBit)
{
    EmulatedScreen.cursorStart = 0x0D;
    EmulatedScreen.cursorEnd = 0x0E;
    HideCursor();
    EXPECT_EQ(EmulatedScreen.cursorStart, 0x2D);
    EXPECT_TRUE(CursorHidden(EmulatedScreen));
    ShowCursor();
    EXPECT_EQ(EmulatedScreen.cursorStart, 0x0D);
    EXPECT_EQ(EmulatedScreen.cursorEnd, 0x0E);
}

TEST_F(ScreenTest, BeepRingsWithoutTouchingScreenOrCursor)
{
    MoveCursor(4, 4);
    Beep();
    EXPECT_EQ(EmulatedScreen.bells, 1u);
    EXPECT_EQ(CursorColumn(), 4);
    EXPECT_EQ(ReadCellChar(4, 4), ' ');
}

TEST_F(ScreenTest, OffScreenCoordinatesNeverReachOutsideTheGrid)
{
    const PcScreen before = EmulatedScreen;
    for (auto [row, column] : {std::pair{0, 1}, {1, 0}, {26, 1}, {1, 81}, {-5, -5}, {32767, 32767}}) {
        EXPECT_EQ(ReadCellChar(row, column), 0);
        EXPECT_EQ(ReadCellAttribute(row, column), 0);
        MoveCursor(row, column);
        WriteText(MakeText("ab"));
    }
    // Only the wrap into the grid from column 81 or beyond may write.
    int changed = 0;
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c)
            changed += EmulatedScreen.cells[r][c].character != before.cells[r][c].character;
    EXPECT_LE(changed, 4);
}
