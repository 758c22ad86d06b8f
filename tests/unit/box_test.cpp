// DrawBox: every cell of box and shadow, the colour and the cursor after it.
//
// The screen starts filled with letters so that a shadow which changed a
// character, or a cell touched outside the box, shows at once.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/screen.h"
#include "kit/box.h"

namespace {

// The frame bytes of each style: corners, fills and sides.
struct Frame { unsigned char tl, tf, tr, ls, rs, bl, bf, br; };
Frame FrameOf(int style)
{
    switch (style) {
    case 1: return {0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9};
    case 2: return {0xD5, 0xCD, 0xB8, 0xB3, 0xB3, 0xD4, 0xCD, 0xBE};
    case 3: return {0xD6, 0xC4, 0xB7, 0xBA, 0xBA, 0xD3, 0xC4, 0xBD};
    case 4: return {0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC};
    case 5: return {0xDB, 0xDF, 0xDB, 0xDB, 0xDB, 0xDB, 0xDC, 0xDB};
    case 6: return {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB};
    default: return {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};
    }
}

struct BoxCase {
    const char* name;
    int row, column, textLength, style, shadow, extraLines;
    int foreground, background;
    // What the geometry must come out as, worked out by hand.
    int left, right, bottom;
};

constexpr BoxCase Cases[] = {
    // The seven boxes of the main sequence.
    {"survey panel", 3, 0, 30, 2, 1, 5, 15, 4, 23, 58, 10},
    {"fill question", 13, 0, 34, 5, 1, 0, 11, 3, 21, 60, 15},
    {"answer box", 17, 0, 0, 1, 1, 0, 15, 2, 38, 43, 19},
    {"confirmation", 21, 0, 40, 3, 0, 1, 11, 3, 18, 63, 24},
    {"redisplay panel", 8, 0, 48, 5, 1, 2, 15, 4, 14, 67, 12},
    {"farewell title", 20, 10, 20, 5, 1, 0, 15, 2, 10, 35, 22},
    {"credit box", 15, 0, 45, 1, 1, 0, 13, 4, 16, 66, 17},
    // Edges.
    {"one byte, odd width", 5, 0, 1, 4, 1, 0, 15, 1, 38, 44, 7},
    {"75 bytes cut to 60", 2, 0, 75, 6, 1, 0, 15, 4, 8, 73, 4},
    {"style 0", 5, 5, 3, 0, 1, 0, 15, 4, 5, 13, 7},
    {"style 7", 5, 5, 3, 7, 1, 0, 15, 4, 5, 13, 7},
    {"style -1", 5, 5, 3, -1, 1, 0, 15, 4, 5, 13, 7},
    {"blinking colour 0x9E", 10, 0, 10, 4, 1, 1, 30, 1, 33, 48, 13},
    {"no body line", 4, 10, 3, 1, 1, -1, 15, 4, 10, 18, 5},
    {"no shadow", 6, 12, 5, 2, 0, 0, 14, 4, 12, 22, 8},
};

unsigned char PatternAt(int row, int column) { return static_cast<unsigned char>('a' + (row * 80 + column) % 26); }

void FillWithPattern()
{
    ResetScreen(EmulatedScreen);
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c)
            EmulatedScreen.cells[r - 1][c - 1] = Cell{PatternAt(r, c), 0x1F};
}

Text BoxText(int length)
{
    LocalText text;
    for (int i = 0; i < length; ++i)
        Append(text, static_cast<unsigned char>('A' + i % 26));
    return text;
}

// The expected character and attribute of a cell after the box.
Cell Expected(const BoxCase& b, unsigned char boxAttribute, int r, int c)
{
    const Frame f = FrameOf(b.style);
    const int n = b.textLength > 60 ? 60 : b.textLength;
    if (c >= b.left && c <= b.right) {
        if (r == b.row)
            return {c == b.left ? f.tl : c == b.right ? f.tr : f.tf, boxAttribute};
        if (r == b.bottom)
            return {c == b.left ? f.bl : c == b.right ? f.br : f.bf, boxAttribute};
        if (r > b.row && r < b.bottom) {
            const int inner = c - b.left - 3;
            unsigned char ch = c == b.left ? f.ls : c == b.right ? f.rs
                             : (inner >= 0 && inner < n) ? static_cast<unsigned char>('A' + inner % 26) : ' ';
            return {ch, boxAttribute};
        }
    }
    const bool besideBox = r > b.row && r <= b.bottom && (c == b.right + 1 || c == b.right + 2);
    const bool underBox = r == b.bottom + 1 && c >= b.left + 2 && c <= b.right + 2;
    if (b.shadow != 0 && (besideBox || underBox))
        return {PatternAt(r, c), 0x07};
    return {PatternAt(r, c), 0x1F};
}

std::string Describe(const Cell& cell)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "char %02X attr %02X", cell.character, cell.attribute);
    return buffer;
}

void PrintTo(const BoxCase& b, std::ostream* os) { *os << b.name; }

} // namespace

class DrawBoxCase : public ::testing::TestWithParam<BoxCase> {};

TEST_P(DrawBoxCase, DrawsEveryCellAndRestoresColour)
{
    const BoxCase& b = GetParam();
    FillWithPattern();
    SetTextColour(static_cast<std::int16_t>(b.foreground), static_cast<std::int16_t>(b.background));
    const unsigned char boxAttribute = EmulatedScreen.attribute;
    Text text = BoxText(b.textLength);

    DrawBox(static_cast<std::int16_t>(b.row), static_cast<std::int16_t>(b.column), text,
            static_cast<std::int16_t>(b.style), static_cast<std::int16_t>(b.shadow),
            static_cast<std::int16_t>(b.extraLines));

    EXPECT_EQ(text.length, b.textLength > 60 ? 60 : b.textLength) << "the caller's text is cut to 60";
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            const Cell want = Expected(b, boxAttribute, r, c);
            const Cell got = EmulatedScreen.cells[r - 1][c - 1];
            ASSERT_TRUE(want.character == got.character && want.attribute == got.attribute)
                << "row " << r << ", column " << c << ": expected " << Describe(want) << ", got " << Describe(got);
        }
    EXPECT_EQ(EmulatedScreen.attribute, boxAttribute) << "the colour of the call is back";
    EXPECT_EQ(CursorRow(), b.shadow ? b.bottom + 1 : b.bottom);
    EXPECT_EQ(CursorColumn(), b.shadow ? b.right + 3 : b.right + 1);
}

INSTANTIATE_TEST_SUITE_P(Boxes, DrawBoxCase, ::testing::ValuesIn(Cases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(BoxStyle, MapsStylesToGroupsAndOthersToTheBlankGroup)
{
    struct Case { int style; int first; };
    for (Case c : {Case{1, 1}, {2, 9}, {3, 17}, {4, 25}, {5, 33}, {6, 41}, {0, 49}, {7, 49}, {-1, 49}, {32767, 49}})
        EXPECT_EQ(BoxStyle(static_cast<std::int16_t>(c.style)), c.first) << "style " << c.style;
    for (int style = 0; style <= 6; ++style) {
        const Frame f = FrameOf(style);
        const unsigned char* group = &FrameChars[BoxStyle(static_cast<std::int16_t>(style))];
        const unsigned char expected[8] = {f.tl, f.tf, f.tr, f.ls, f.rs, f.bl, f.bf, f.br};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(group[i], expected[i]) << "style " << style << ", entry " << i;
    }
}

TEST(DrawBox, FirstWorkedExampleOnABlueScreen)
{
    ResetScreen(EmulatedScreen);
    SetTextColour(15, 1);
    ClearScreen();
    SetTextColour(15, 4);
    LocalText panel;
    for (int i = 0; i < 30; ++i)
        Append(panel, static_cast<unsigned char>(' '));
    DrawBox(3, 0, panel, 2, 1, 5);
    EXPECT_EQ(ReadCellChar(3, 23), 0xD5);
    EXPECT_EQ(ReadCellChar(3, 58), 0xB8);
    EXPECT_EQ(ReadCellChar(10, 23), 0xD4);
    EXPECT_EQ(ReadCellAttribute(9, 40), 0x4F);
    for (int r = 4; r <= 10; ++r)
        EXPECT_EQ(ReadCellAttribute(r, 59) | ReadCellAttribute(r, 60) << 8, 0x0707) << "row " << r;
    EXPECT_EQ(ReadCellAttribute(11, 24), 0x1F);
    EXPECT_EQ(ReadCellAttribute(11, 25), 0x07);
    EXPECT_EQ(ReadCellAttribute(11, 60), 0x07);
    EXPECT_EQ(ReadCellAttribute(11, 61), 0x1F);
    EXPECT_EQ(ReadCellChar(11, 40), ' ');
    EXPECT_EQ(EmulatedScreen.attribute, 0x4F);
    EXPECT_EQ(CursorRow(), 11);
    EXPECT_EQ(CursorColumn(), 61);
}
