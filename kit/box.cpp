// DrawBox: frame, body, and a shadow recoloured cell by cell.
#include "kit/box.h"

#include "console/console.h"
#include "kit/place.h"

const unsigned char FrameChars[57] = {
    0,
    0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9,   // 1: single lines
    0xD5, 0xCD, 0xB8, 0xB3, 0xB3, 0xD4, 0xCD, 0xBE,   // 2: double across, single down
    0xD6, 0xC4, 0xB7, 0xBA, 0xBA, 0xD3, 0xC4, 0xBD,   // 3: single across, double down
    0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC,   // 4: double lines
    0xDB, 0xDF, 0xDB, 0xDB, 0xDB, 0xDB, 0xDC, 0xDB,   // 5: half blocks top and bottom
    0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB,   // 6: full blocks
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,   // 0: blank
};

namespace {

const std::uint16_t MaxBoxText = 60;
// Blanks between the text and each side of the frame.
const std::int16_t MarginWidth = 2;
const std::int16_t ShadowForeground = 7;
const std::int16_t ShadowBackground = 0;

// The line that DrawBox builds, at module level: on the stack it would
// cost the 8086 build a frame and a constructor call.
UNZEROED(Text BoxLine);
// The colour in force when the box was begun, which each shadow puts back:
// kept here rather than passed to every ShadeCells call.
std::int16_t BoxForeground;
std::int16_t BoxBackground;

// Places within a style's group of eight.
enum FramePart { TopLeft, TopFill, TopRight, LeftSide, RightSide, BottomLeft, BottomFill, BottomRight };

// Where the box being drawn lies, kept here for WriteBoxLine: DrawBox
// would otherwise keep both in its stack frame to pass them at each line.
// BoxRow is the row of the box's next line, and past the box once drawn,
// where the shadow's bottom goes.
std::int16_t BoxRow;
std::int16_t BoxColumn;
// The fill's width between the sides, which BuildLine reads for each line.
std::uint16_t BoxWidth;

// BoxLine on the box's next row, at its column or centred for column 0.
void WriteBoxLine()
{
    const std::int16_t row = BoxRow;
    ++BoxRow;
    if (BoxColumn != 0) {
        MoveCursor(row, BoxColumn);
        WriteText(BoxLine);
    } else {
        PrintCentred(row, BoxLine);
    }
}

// The body line's three bytes as the top's and the bottom's lie in their
// group, its sides set for each box: BuildLine then takes every line's
// bytes from one place, with no three bytes widened for each call.
unsigned char BodyParts[3] = {0, ' ', 0};

static_assert(TopFill == TopLeft + 1 && TopRight == TopLeft + 2 && BottomFill == BottomLeft + 1 &&
                  BottomRight == BottomLeft + 2,
              "a group's top and bottom bytes must lie in the order BuildLine reads them");

// A line of the box into BoxLine: its left byte parts[0], BoxWidth copies
// of parts[1], its right byte parts[2]. Written in place, with no call per
// piece: the line is at most 66 bytes, far below a text's capacity.
void BuildLine(const unsigned char* parts)
{
    const std::uint16_t width = BoxWidth;
    BoxLine.length = static_cast<std::uint16_t>(width + 2);
    BoxLine.bytes[0] = parts[0];
    FillBytes(BoxLine.bytes + 1, parts[1], width);
    BoxLine.bytes[width + 1] = parts[2];
}

// count cells from the cursor on in the shadow's colour, each keeping its
// character (the cursor moves right past them), then the box's colour
// again.
void ShadeCells(std::int16_t count)
{
    RecolourCells(count, ShadowForeground, ShadowBackground);
    SetTextColour(BoxForeground, BoxBackground);
}

} // namespace

std::int16_t BoxStyle(std::int16_t style)
{
    return (style >= 1 && style <= 6) ? static_cast<std::int16_t>(8 * (style - 1) + 1) : 49;
}

void DrawBox(std::int16_t row, std::int16_t column, Text& text, std::int16_t style,
             std::int16_t shadow, std::int16_t extraLines)
{
    BoxRow = row;
    BoxColumn = column;
    if (text.length > MaxBoxText)
        text.length = MaxBoxText;
    BoxWidth = static_cast<std::uint16_t>(text.length + 2 * MarginWidth);
    const unsigned char* group = &FrameChars[BoxStyle(style)];

    BuildLine(group + TopLeft);
    WriteBoxLine();

    // The colour in force is recovered from the cell just written, since the
    // console offers no way to read the current attribute.
    SplitAttribute(BoxForeground, BoxBackground, ReadCellAttribute(CursorRow(), static_cast<std::int16_t>(CursorColumn() - 1)));

    // The body: its sides with blanks between, the text then over all but
    // the margin's two blanks at each end.
    BodyParts[0] = group[LeftSide];
    BodyParts[2] = group[RightSide];
    BuildLine(BodyParts);
    CopyBytes(BoxLine.bytes + 1 + MarginWidth, text.bytes, text.length);

    // Counted down to 0, which no extraLines can make wrap.
    for (std::int16_t k = extraLines; k >= 0; --k) {
        WriteBoxLine();
        if (shadow != 0)
            ShadeCells(2);
    }

    BuildLine(group + BottomLeft);
    WriteBoxLine();
    if (shadow != 0) {
        ShadeCells(2);
        const std::int16_t left = BoxColumn != 0 ? BoxColumn : CentreColumn(BoxLine);
        MoveCursor(BoxRow, static_cast<std::int16_t>(left + 2));
        ShadeCells(static_cast<std::int16_t>(BoxWidth + 2));
    }
}
