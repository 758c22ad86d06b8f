// The text console on a PC: every operation goes straight to the video BIOS
// or to DOS. Nothing is set up at start; mode, page, screen and cursor stay
// as found. The state kept here is the current attribute and what was found
// at start: the active page, which every call draws on, and the cursor
// shape, which the program's end puts back. Both DOS compilers build this
// file; each has its own spelling of the services.
#include "console/console.h"
#include "console/pc/console_pc.h"
#include "console/pc/text_mode.h"

#if defined(__WATCOMC__)
#include "console/pc/dos_calls_watcom.h"
#include "console/pc/video_bios_watcom.h"
#else
#include "console/pc/dos_calls_gcc.h"
#include "console/pc/video_bios_gcc.h"
#endif

namespace {

const std::uint8_t Blank = 0x20;
const std::uint8_t Bell = 0x07;
const std::uint8_t CarriageReturn = 0x0D;
const std::uint8_t LineFeed = 0x0A;
// In the shape word, start line high: its bit 0x20 hides the cursor; showing
// it clears the start line's bits above 0x1F and keeps the end line.
const std::uint16_t HiddenBit = 0x2000;
const std::uint16_t ShownBits = 0x1FFF;
const std::uint8_t RowsWithoutEga = 25;
const std::uint8_t NoEgaAnswer = 0x10;
// DirectConsoleInput's high byte holds the flags; ZF says no key waits.
const std::uint16_t NoKeyFlag = 0x4000;
// A break reads as this key, which ends the program as Esc does.
const unsigned char CtrlC = 0x03;
// Standard input's device information: a device, and the console's input.
const std::uint16_t ConsoleInput = 0x81;

const char NeedsTextMode[] = "needs an 80-column text mode (MODE CO80, MODE BW80 or MODE MONO)";
const char NeedsKeyboard[] = "standard input is not the keyboard; for unattended use see COMTAB /?";

std::uint8_t CurrentAttribute = 0x07;
std::uint8_t Page;
std::uint16_t FoundCursorShape;

std::uint16_t PositionOf(std::int16_t row, std::int16_t column)
{
    return static_cast<std::uint16_t>((row - 1) << 8 | (column - 1));
}

// The cell's character in the low byte, its attribute in the high byte; the
// BIOS reads only at the cursor, so the cursor goes there and back.
std::uint16_t ReadCell(std::int16_t row, std::int16_t column)
{
    const std::uint16_t saved = VideoReadCursorPosition(Page);
    VideoSetCursorPosition(PositionOf(row, column), Page);
    const std::uint16_t cell = VideoReadCharAndAttribute(Page);
    VideoSetCursorPosition(saved, Page);
    return cell;
}

void ChangeCursorShape(std::uint16_t kept, std::uint16_t set)
{
    VideoSetCursorShape(static_cast<std::uint16_t>((VideoReadCursorShape() & kept) | set));
}

} // namespace

// Set by the start-up code's INT 23h handler when DOS reports a break.
extern "C" volatile unsigned char DosBreakSeen;

const char* StartConsole()
{
    const std::uint16_t mode = VideoReadMode();
    if (!IsUsableTextMode(static_cast<std::uint8_t>(mode), static_cast<std::uint8_t>(mode >> 8)))
        return NeedsTextMode;
    // Redirected input never says "no key", so the flush before the first
    // question would never end.
    if ((DosDeviceInformation(0) & ConsoleInput) != ConsoleInput)
        return NeedsKeyboard;
    Page = VideoActivePage();
    FoundCursorShape = VideoReadCursorShape();
    return 0;
}

void SetTextColour(std::int16_t foreground, std::int16_t background)
{
    std::uint8_t attribute = static_cast<std::uint8_t>((foreground & 15) | (background & 7) << 4);
    if (foreground & 16)
        attribute |= 0x80;
    CurrentAttribute = attribute;
}

void MoveCursor(std::int16_t row, std::int16_t column) { VideoSetCursorPosition(PositionOf(row, column), Page); }

void WriteText(const Text& text)
{
    for (std::uint16_t i = 0; i < text.length; ++i) {
        const std::uint8_t byte = text.bytes[i];
        // The teletype keeps the cell's old attribute, so the cell first
        // gets a blank in the current one.
        if (byte >= Blank)
            VideoWriteCharAndAttribute(Blank, CurrentAttribute, Page);
        VideoTeletype(byte, Page);
    }
}

void WriteLine(const Text& text)
{
    WriteText(text);
    VideoTeletype(CarriageReturn, Page);
    VideoTeletype(LineFeed, Page);
}

void ClearScreen()
{
    // Only an EGA or later BIOS keeps the row count; older ones have 25.
    const std::uint8_t lastRow = VideoEgaInformation() != NoEgaAnswer
                                     ? VideoLastRowNumber()
                                     : static_cast<std::uint8_t>(RowsWithoutEga - 1);
    // StartConsole saw to it that the mode has 80 columns.
    VideoClearWindow(CurrentAttribute, static_cast<std::uint16_t>(lastRow << 8 | (ScreenColumns - 1)));
    VideoSetCursorPosition(0, Page);   // row 0, column 0
}

std::int16_t CursorRow() { return static_cast<std::int16_t>((VideoReadCursorPosition(Page) >> 8) + 1); }

std::int16_t CursorColumn() { return static_cast<std::int16_t>((VideoReadCursorPosition(Page) & 0xFF) + 1); }

std::int16_t ReadCellChar(std::int16_t row, std::int16_t column) { return ReadCell(row, column) & 0xFF; }
std::int16_t ReadCellAttribute(std::int16_t row, std::int16_t column) { return ReadCell(row, column) >> 8; }

void HideCursor() { ChangeCursorShape(0xFFFF, HiddenBit); }

void ShowCursor() { ChangeCursorShape(ShownBits, 0); }

void Beep() { VideoTeletype(Bell, Page); }

void PollKey(Text& key)
{
    Clear(key);
    const std::uint16_t answer = DosDirectConsoleInput();
    // DOS reports Ctrl-Break, and Ctrl-C where it checks for it, through
    // INT 23h rather than as a key; either way the user asks to stop.
    if (DosBreakSeen) {
        DosBreakSeen = 0;
        Append(key, CtrlC);
    } else if ((answer & NoKeyFlag) == 0) {
        Append(key, static_cast<unsigned char>(answer));
        if ((answer & 0xFF) == 0)
            Append(key, static_cast<unsigned char>(DosDirectConsoleInput()));
    }
}

// The cursor as found, so that the DOS prompt has one; the screen and the
// colours stay as they are.
void EndProgram()
{
    VideoSetCursorShape(FoundCursorShape);
    DosEndProcess(0);
}
