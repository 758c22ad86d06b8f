// The text console on a PC: every operation goes straight to the video BIOS
// or to DOS. Nothing is set up at start; mode, screen and cursor stay as
// found, and the only state kept here is the current attribute.
#include "console/console.h"

#include "console/pc/dos_calls.h"
#include "console/pc/video_bios.h"

namespace {

constexpr std::uint8_t Blank = 0x20;
constexpr std::uint8_t Bell = 0x07;
constexpr std::uint8_t CarriageReturn = 0x0D;
constexpr std::uint8_t LineFeed = 0x0A;
// In the shape word, start line high: its bit 0x20 hides the cursor; showing
// it clears the start line's bits above 0x1F and keeps the end line.
constexpr std::uint16_t HiddenBit = 0x2000;
constexpr std::uint16_t ShownBits = 0x1FFF;
constexpr std::uint8_t RowsWithoutEga = 25;

std::uint8_t CurrentAttribute = 0x07;

// The cell's character in the low byte, its attribute in the high byte; the
// BIOS reads only at the cursor, so the cursor goes there and back.
std::uint16_t ReadCell(std::int16_t row, std::int16_t column)
{
    const std::uint16_t saved = VideoBios::ReadCursorPosition();
    MoveCursor(row, column);
    const std::uint16_t cell = VideoBios::ReadCharAndAttribute();
    VideoBios::SetCursorPosition(saved);
    return cell;
}

} // namespace

void SetTextColour(std::int16_t foreground, std::int16_t background)
{
    std::uint8_t attribute = static_cast<std::uint8_t>((foreground & 15) | (background & 7) << 4);
    if (foreground & 16)
        attribute |= 0x80;
    CurrentAttribute = attribute;
}

void MoveCursor(std::int16_t row, std::int16_t column)
{
    VideoBios::SetCursorPosition(
        VideoBios::PositionOf(static_cast<std::uint8_t>(row - 1), static_cast<std::uint8_t>(column - 1)));
}

void WriteText(const Text& text)
{
    for (std::uint16_t i = 0; i < text.length; ++i) {
        const std::uint8_t byte = text.bytes[i];
        // The teletype keeps the cell's old attribute, so the cell first
        // gets a blank in the current one.
        if (byte >= Blank)
            VideoBios::WriteCharAndAttribute(Blank, CurrentAttribute);
        VideoBios::Teletype(byte);
    }
}

void WriteLine(const Text& text)
{
    WriteText(text);
    VideoBios::Teletype(CarriageReturn);
    VideoBios::Teletype(LineFeed);
}

void ClearScreen()
{
    // Only an EGA or later BIOS keeps the row count; older ones have 25.
    const std::uint8_t lastRow = VideoBios::EgaPresent() ? VideoBios::LastRowNumber() : RowsWithoutEga - 1;
    const std::uint8_t lastColumn = static_cast<std::uint8_t>(VideoBios::ReadVideoMode().columns - 1);
    VideoBios::ClearWindow(CurrentAttribute, VideoBios::PositionOf(lastRow, lastColumn));
    VideoBios::SetCursorPosition(VideoBios::PositionOf(0, 0));
}

std::int16_t CursorRow() { return static_cast<std::int16_t>(VideoBios::RowOf(VideoBios::ReadCursorPosition()) + 1); }

std::int16_t CursorColumn()
{
    return static_cast<std::int16_t>(VideoBios::ColumnOf(VideoBios::ReadCursorPosition()) + 1);
}

std::int16_t ReadCellChar(std::int16_t row, std::int16_t column) { return ReadCell(row, column) & 0xFF; }
std::int16_t ReadCellAttribute(std::int16_t row, std::int16_t column) { return ReadCell(row, column) >> 8; }

void HideCursor() { VideoBios::SetCursorShape(VideoBios::ReadCursorShape() | HiddenBit); }

void ShowCursor() { VideoBios::SetCursorShape(VideoBios::ReadCursorShape() & ShownBits); }

void Beep() { VideoBios::Teletype(Bell); }

Text PollKey()
{
    Text key;
    std::uint8_t byte;
    if (Dos::DirectConsoleInput(byte)) {
        Append(key, byte);
        if (byte == 0) {
            Dos::DirectConsoleInput(byte);
            Append(key, byte);
        }
    }
    return key;
}

void EndProgram() { Dos::EndProcess(0); }
