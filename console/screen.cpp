// Console drawing operations on the emulated PC screen, with the teletype
// rules of the PC video BIOS.
#include "console/screen.h"

#include "console/console.h"
#include "console/monochrome_palette.h"

PcScreen EmulatedScreen;

namespace {

constexpr unsigned char Blank = 0x20;
constexpr unsigned char PowerOnAttribute = 0x07;

bool OnGrid(int row, int column)
{
    return row >= 1 && row <= PcScreen::Rows && column >= 1 && column <= PcScreen::Columns;
}

Cell* CellAt(int row, int column)
{
    return OnGrid(row, column) ? &EmulatedScreen.cells[row - 1][column - 1] : nullptr;
}

// The BIOS teletype fills the new bottom row with the attribute found under
// the cursor before the scroll.
void ScrollUp()
{
    PcScreen& s = EmulatedScreen;
    const Cell* under = CellAt(s.row, s.column);
    unsigned char fill = under ? under->attribute : PowerOnAttribute;
    for (int r = 0; r + 1 < PcScreen::Rows; ++r)
        for (int c = 0; c < PcScreen::Columns; ++c)
            s.cells[r][c] = s.cells[r + 1][c];
    for (int c = 0; c < PcScreen::Columns; ++c)
        s.cells[PcScreen::Rows - 1][c] = Cell{Blank, fill};
}

void LineFeed()
{
    PcScreen& s = EmulatedScreen;
    if (s.row >= PcScreen::Rows) {
        ScrollUp();
        s.row = PcScreen::Rows;
    } else {
        ++s.row;
    }
}

// INT 10h AH=0Eh: acts on BEL, BS, LF and CR; every other byte, control
// bytes included, is put into the cell keeping that cell's attribute.
void Teletype(unsigned char byte)
{
    PcScreen& s = EmulatedScreen;
    switch (byte) {
    case 0x07: ++s.bells; return;
    case 0x08: if (s.column > 1) --s.column; return;
    case 0x0A: LineFeed(); return;
    case 0x0D: s.column = 1; return;
    default: break;
    }
    if (Cell* cell = CellAt(s.row, s.column))
        cell->character = byte;
    if (++s.column > PcScreen::Columns) {
        s.column = 1;
        LineFeed();
    }
}

} // namespace

void ResetScreen(PcScreen& screen)
{
    for (auto& line : screen.cells)
        for (auto& cell : line)
            cell = Cell{Blank, PowerOnAttribute};
    screen.attribute = PowerOnAttribute;
    screen.mode = PowerOnMode;
    screen.row = 1;
    screen.column = 1;
    screen.cursorStart = 6;
    screen.cursorEnd = 7;
    screen.foundStart = screen.cursorStart;
    screen.foundEnd = screen.cursorEnd;
    screen.bells = 0;
}

void SetTextColour(std::int16_t foreground, std::int16_t background)
{
    int attribute = (foreground & 15) | ((background & 7) << 4);
    if (foreground & 16)
        attribute |= 0x80;
    // As the PC console does: the colour is turned when it is set.
    const auto set = static_cast<std::uint8_t>(attribute);
    EmulatedScreen.attribute = UsesMonochromePalette(EmulatedScreen.mode) ? MonochromeAttribute(set) : set;
}

void MoveCursor(std::int16_t row, std::int16_t column)
{
    EmulatedScreen.row = row;
    EmulatedScreen.column = column;
}

void WriteText(const Text& text)
{
    PcScreen& s = EmulatedScreen;
    for (std::uint16_t i = 0; i < text.length; ++i) {
        unsigned char byte = text.bytes[i];
        // A printable byte first gets a blank in the current attribute, since
        // the teletype itself keeps whatever attribute the cell had.
        if (byte >= 0x20)
            if (Cell* cell = CellAt(s.row, s.column))
                *cell = Cell{Blank, s.attribute};
        Teletype(byte);
    }
}

void WriteLine(const Text& text)
{
    WriteText(text);
    Teletype(0x0D);
    Teletype(0x0A);
}

void ClearScreen()
{
    for (auto& line : EmulatedScreen.cells)
        for (auto& cell : line)
            cell = Cell{Blank, EmulatedScreen.attribute};
    MoveCursor(1, 1);
}

std::int16_t CursorRow() { return EmulatedScreen.row; }
std::int16_t CursorColumn() { return EmulatedScreen.column; }

std::int16_t ReadCellChar(std::int16_t row, std::int16_t column)
{
    const Cell* cell = CellAt(row, column);
    return cell ? cell->character : 0;
}

std::int16_t ReadCellAttribute(std::int16_t row, std::int16_t column)
{
    const Cell* cell = CellAt(row, column);
    return cell ? cell->attribute : 0;
}

void RecolourCells(std::int16_t count, std::int16_t foreground, std::int16_t background)
{
    const std::uint8_t current = EmulatedScreen.attribute;
    LocalText cells;
    // From the cursor on as WriteText then goes: past column 80 on the next
    // row.
    for (std::int16_t i = 0; i < count; ++i) {
        const std::int16_t cell = static_cast<std::int16_t>(EmulatedScreen.column - 1 + i);
        Append(cells, static_cast<unsigned char>(ReadCellChar(
                          static_cast<std::int16_t>(EmulatedScreen.row + cell / PcScreen::Columns),
                          static_cast<std::int16_t>(cell % PcScreen::Columns + 1))));
    }
    SetTextColour(foreground, background);
    WriteText(cells);
    EmulatedScreen.attribute = current;
}

void HideCursor() { EmulatedScreen.cursorStart |= 0x20; }
void ShowCursor() { EmulatedScreen.cursorStart &= 0x1F; }
void Beep() { Teletype(0x07); }
