// The text console on a PC: every operation goes to the video BIOS or to
// DOS. Nothing is set up at start; mode, page, screen and cursor stay as
// found. The state kept here is the current attribute, what was found at
// start (the active page, which every call draws on; the mode; the cursor
// shape, which the program's end puts back), and the cursor. In modes 7 and
// 2 every colour set goes through the monochrome palette.
//
// A BIOS call costs a fraction of a millisecond on an XT, so the console
// makes few: it knows where its cursor is, since it has put it there, and
// moves the BIOS's only when a write, a read of a cell or a wait for a key
// needs it there; a run of equal bytes goes out as one cell write, and not
// at all where the page already shows it. Only the
// teletype, which may wrap, scroll or act on a control byte, leaves the
// cursor where the BIOS must be asked. And it keeps a copy of the page as
// it wrote it, from its first clear on, so that reading a cell back asks
// the BIOS only where the copy cannot know the cell. A clear on a colour
// card, whose BIOS waits for the retrace at every cell, writes nothing at
// once: it leaves its blanks owed, and they go out, in runs, only where
// nothing has been drawn since, before anything looks at the page or may
// scroll it. Both DOS compilers build this file; each has its own spelling
// of the services, and the loops that run for every cell in assembly
// (cell_runs_*.h).
#include "console/console.h"
#include "console/monochrome_palette.h"
#include "console/pc/console_pc.h"
#include "console/pc/text_mode.h"

#if defined(__WATCOMC__)
#include "console/pc/cell_runs_watcom.h"
#include "console/pc/dos_calls_watcom.h"
#include "console/pc/video_bios_watcom.h"
#else
#include "console/pc/cell_runs_gcc.h"
#include "console/pc/dos_calls_gcc.h"
#include "console/pc/video_bios_gcc.h"
#endif

namespace {

const std::uint8_t Blank = 0x20;
const std::uint8_t Bell = 0x07;
const std::uint8_t Backspace = 0x08;
const std::uint8_t Tab = 0x09;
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

// The monochrome text mode, whose BIOS clears a window quickly; a CGA's
// waits for the retrace while it scrolls, slower than writing every cell.
const std::uint8_t MonochromeMode = 7;
const std::uint16_t LastColumnIndex = ScreenColumns - 1;

std::uint8_t Mode;
// Whether every colour set goes through the monochrome palette: known once,
// at start, rather than at each of the forty colours a screen sets.
bool Monochrome;
std::uint16_t FoundCursorShape;
// A BiosCursor no position matches, when something else may have moved it.
const std::uint16_t UnknownPosition = 0xFFFF;

// The active page as this console wrote it, each cell as AH=08h reads it
// (character low, attribute high), for every position below KeptBelow (a
// row's worth is 100h): 0 until the first clear, which writes every cell
// there, and again 0 once the
// teletype has gone where the copy cannot follow (a scroll, whose new row
// takes an attribute that BIOSes choose differently, or a TAB, which some
// BIOSes expand into blanks). No cell is read before the clear has
// written it, so the start-up need not zero the copy: it lies outside the
// .bss (UNZEROED).
const std::uint16_t CopyRows = 25;

// The cells RecolourCells writes again, and the colour it writes them in,
// which is every shadow's: turned once, and kept with the two colours it
// was turned from.
UNZEROED(Text Recoloured);
std::int16_t RecolouredForeground;
std::int16_t RecolouredBackground;
std::uint8_t RecolouredAttribute;
bool RecolouredKnown;

} // namespace

// What the loops in assembly (cell_runs_*.h) read and set too, by these
// names.
extern "C" {
std::uint8_t CurrentAttribute = 0x07;
std::uint8_t Page;
// Positions as the BIOS takes them, row in the high byte, from 0: the
// program's cursor, and where the BIOS's cursor really is.
std::uint16_t Cursor;
std::uint16_t BiosCursor;
std::uint16_t KeptBelow;
// The blank (attribute high, 20h low) a clear still owes to cells of the
// copy's rows, 0 when none is owed; until then each such cell that nothing
// has been written to holds OwedCells in the copy: the blank's attribute
// with a character 0, which no write puts there, where the clear found
// the copy knowing the page; else the blank itself (every cell of the
// copy that holds it is owed then, since none is known to be on the page).
std::uint16_t PendingBlank;
std::uint16_t OwedCells;
UNZEROED(std::uint16_t KeptCells[CopyRows * ScreenColumns]);
// The end of the text WriteText is writing, for WriteCellRuns.
const unsigned char* TextEnd;
}

namespace {

std::uint16_t PositionOf(std::int16_t row, std::int16_t column)
{
    return static_cast<std::uint16_t>((row - 1) << 8 | (column - 1));
}

void PlaceBiosCursor(std::uint16_t position)
{
    if (BiosCursor != position) {
        VideoSetCursorPosition(position, Page);
        BiosCursor = position;
    }
}

// After the teletype: it may have wrapped or scrolled.
void AskBiosCursor() { Cursor = BiosCursor = VideoReadCursorPosition(Page); }

// The copy's first cell of a row (from 0): the row times 80 in shifts,
// since an 8088 multiplies in over a hundred clocks.
std::uint16_t RowStart(std::uint16_t row)
{
    return static_cast<std::uint16_t>(((row << 2) + row) << 4);
}

std::uint16_t* KeptCell(std::uint16_t position)
{
    return &KeptCells[RowStart(position >> 8) + (position & 0xFF)];
}

// The cell's character in the low byte, its attribute in the high byte; the
// BIOS reads only at its cursor, which the next write puts back.
std::uint16_t ReadCell(std::uint16_t position)
{
    if (position < KeptBelow) {
        // A cell a clear still owes its blank (character 0) answers as that
        // blank, PendingBlank's low byte.
        const std::uint16_t cell = *KeptCell(position);
        return (cell & 0xFF) != 0 ? cell : static_cast<std::uint16_t>(cell | (PendingBlank & 0xFF));
    }
    PlaceBiosCursor(position);
    return VideoReadCharAndAttribute(Page);
}

// count cells of byte in the current attribute from the cursor on, in one
// call, and in the copy; the cursor stays. WriteCellRuns takes the same
// steps for the runs of a text.
void WriteCells(std::uint8_t byte, std::uint16_t count)
{
    PlaceBiosCursor(Cursor);
    VideoWriteCells(byte, CurrentAttribute, Page, count);
    if (Cursor < KeptBelow)
        FillWords(KeptCell(Cursor), static_cast<std::uint16_t>(CurrentAttribute << 8 | byte), count);
}

// The teletype at the console's cursor, which then stands, with the BIOS's,
// where an IBM PC BIOS leaves it, the copy following the cell written.
// Whether the BIOS did so shows when it is asked (FollowBiosCursor).
void Teletype(std::uint8_t byte)
{
    WritePendingBlanks();
    PlaceBiosCursor(Cursor);
    VideoTeletype(byte, Page);
    std::uint16_t cursor = Cursor;
    if (byte == LineFeed) {
        cursor = static_cast<std::uint16_t>(cursor + 0x100);
    } else if (byte == CarriageReturn) {
        cursor &= 0xFF00;
    } else if (byte == Backspace) {
        if ((cursor & 0xFF) != 0)
            --cursor;
    } else if (byte == Tab) {
        KeptBelow = 0;
    } else if (byte != Bell) {
        // The teletype keeps the cell's attribute: only the character, the
        // low byte of the copy's word, changes.
        if (cursor < KeptBelow)
            *reinterpret_cast<unsigned char*>(KeptCell(cursor)) = byte;
        if ((++cursor & 0xFF) == ScreenColumns)
            cursor = static_cast<std::uint16_t>(cursor + 0x100 - ScreenColumns);
    }
    Cursor = BiosCursor = cursor;
}

// After the teletype: where it really went. Anywhere else than foreseen, it
// scrolled (the cursor stays on the last row), and the copy is no more.
void FollowBiosCursor()
{
    const std::uint16_t foreseen = Cursor;
    AskBiosCursor();
    if (Cursor != foreseen)
        KeptBelow = 0;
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
    Mode = static_cast<std::uint8_t>(mode & 0x7F);
    Monochrome = UsesMonochromePalette(Mode);
    Page = VideoActivePage();
    FoundCursorShape = VideoReadCursorShape();
    AskBiosCursor();
    return 0;
}

void WritePendingBlanks()
{
    if (PendingBlank != 0) {
        WriteOwedBlanks(KeptCells, static_cast<std::uint16_t>(RowStart(KeptBelow >> 8)),
                        static_cast<std::uint16_t>(Page << 8 | PendingBlank >> 8));
        PendingBlank = 0;
    }
}

void SetTextColour(std::int16_t foreground, std::int16_t background)
{
    std::uint8_t attribute = static_cast<std::uint8_t>((foreground & 15) | (background & 7) << 4);
    if (foreground & 16)
        attribute |= 0x80;
    // Turned here, once per colour and not per cell: every cell the console
    // writes takes the current attribute, and the box's read-back then finds
    // an attribute that the rule keeps as it is.
    CurrentAttribute = Monochrome ? MonochromeAttribute(attribute) : attribute;
}

void MoveCursor(std::int16_t row, std::int16_t column) { Cursor = PositionOf(row, column); }

void WriteText(const Text& text)
{
    const unsigned char* next = text.bytes;
    TextEnd = next + text.length;
    // The runs of cells go out in WriteCellRuns; it stops at each byte that
    // is not for it, which goes here.
    while ((next = WriteCellRuns(next)) != TextEnd) {
        const std::uint8_t byte = *next++;
        // The teletype keeps the cell's old attribute, so the cell first
        // gets a blank in the current one.
        if (byte >= Blank)
            WriteCells(Blank, 1);
        Teletype(byte);
        FollowBiosCursor();
    }
}

void WriteLine(const Text& text)
{
    WriteText(text);
    Teletype(CarriageReturn);
    Teletype(LineFeed);
    FollowBiosCursor();
}

void ClearScreen()
{
    // Only an EGA or later BIOS keeps the row count; older ones have 25.
    const std::uint8_t lastRow = VideoEgaInformation() != NoEgaAnswer
                                     ? VideoLastRowNumber()
                                     : static_cast<std::uint8_t>(RowsWithoutEga - 1);
    const std::uint16_t blank = static_cast<std::uint16_t>(CurrentAttribute << 8 | Blank);
    std::uint8_t rows = CopyRows;
    if (lastRow < CopyRows)
        rows = static_cast<std::uint8_t>(lastRow + 1);
    // StartConsole saw to it that the mode has 80 columns.
    if (Mode == MonochromeMode) {
        VideoClearWindow(CurrentAttribute, static_cast<std::uint16_t>(lastRow << 8 | LastColumnIndex));
        FillWords(KeptCells, blank, RowStart(rows));
    } else {
        // A CGA's BIOS takes a sixteenth of a millisecond a cell, waiting
        // for the retrace: the cells of the copy's rows are owed their
        // blanks, which then go only where nothing else has been drawn
        // meanwhile (WritePendingBlanks), and in the rows the copy knows
        // only from the first cell that is not blank already to the last.
        // The rows below the copy go out whole. Where the copy knows
        // nothing of the page (its first clear, or one before the blanks of
        // the last went out), each cell of it is owed and simply holds the
        // blank: what is drawn as that blank goes out with the owed ones,
        // and nothing need be put back in the copy (OweBlanks).
        OweBlanks(KeptCells, rows, blank);
        if (lastRow >= CopyRows) {
            Cursor = CopyRows << 8;
            WriteCells(Blank, static_cast<std::uint16_t>((lastRow + 1 - CopyRows) * ScreenColumns));
        }
        PendingBlank = blank;
    }
    Cursor = 0;   // row 0, column 0
    KeptBelow = static_cast<std::uint16_t>(rows << 8);
}

std::int16_t CursorRow() { return static_cast<std::int16_t>((Cursor >> 8) + 1); }

std::int16_t CursorColumn() { return static_cast<std::int16_t>((Cursor & 0xFF) + 1); }

std::int16_t ReadCellChar(std::int16_t row, std::int16_t column)
{
    return ReadCell(PositionOf(row, column)) & 0xFF;
}

std::int16_t ReadCellAttribute(std::int16_t row, std::int16_t column)
{
    return ReadCell(PositionOf(row, column)) >> 8;
}

void RecolourCells(std::int16_t count, std::int16_t foreground, std::int16_t background)
{
    const std::uint8_t current = CurrentAttribute;
    if (!RecolouredKnown || foreground != RecolouredForeground || background != RecolouredBackground) {
        SetTextColour(foreground, background);
        RecolouredAttribute = CurrentAttribute;
        RecolouredForeground = foreground;
        RecolouredBackground = background;
        RecolouredKnown = true;
    }
    CurrentAttribute = RecolouredAttribute;
    Recoloured.length = static_cast<std::uint16_t>(count);
    unsigned char* into = Recoloured.bytes;
    // A box's shadow: its cells read back from the copy in one pass, with
    // no call per cell; only where the copy does not know the row, from
    // the BIOS, cell by cell. PendingBlank's low byte is the blank a
    // character 0 of the copy stands for while a clear owes it, else 0.
    if (Cursor < KeptBelow) {
        KeptChars(into, KeptCell(Cursor), Recoloured.length, static_cast<std::uint8_t>(PendingBlank));
    } else {
        for (std::uint16_t position = Cursor; --count >= 0; ++position)
            *into++ = static_cast<unsigned char>(ReadCell(position));
    }
    WriteText(Recoloured);
    CurrentAttribute = current;
}

void HideCursor() { ChangeCursorShape(0xFFFF, HiddenBit); }

void ShowCursor() { ChangeCursorShape(ShownBits, 0); }

void Beep()
{
    WritePendingBlanks();
    VideoTeletype(Bell, Page);
}

void PollKey(Text& key)
{
    // The cursor the user would see, were it shown, is the program's.
    WritePendingBlanks();
    PlaceBiosCursor(Cursor);
    const std::uint16_t answer = DosDirectConsoleInput();
    // One byte, or two for an extended key (0, then its scan code), or
    // none; written in place, as a text's first bytes.
    key.length = 0;
    // DOS reports Ctrl-Break, and Ctrl-C where it checks for it, through
    // INT 23h rather than as a key; either way the user asks to stop.
    if (DosBreakSeen) {
        // DOS may have echoed ^C at the cursor on its way here: neither the
        // copy nor the BIOS's cursor is known any more.
        KeptBelow = 0;
        BiosCursor = UnknownPosition;
        DosBreakSeen = 0;
        key.bytes[0] = CtrlC;
        key.length = 1;
    } else if ((answer & NoKeyFlag) == 0) {
        key.bytes[0] = static_cast<unsigned char>(answer);
        key.length = 1;
        if ((answer & 0xFF) == 0) {
            key.bytes[1] = static_cast<unsigned char>(DosDirectConsoleInput());
            key.length = 2;
        }
    }
}

// The cursor at the start of row 25, which the program clears and never
// draws on, and in the shape found: DOS's prompt then comes under the last
// screen, and what DOS writes next scrolls the screens up instead of
// writing over them. The screen and the colours stay as they are.
void EndProgram()
{
    WritePendingBlanks();
    PlaceBiosCursor((RowsWithoutEga - 1) << 8);
    VideoSetCursorShape(FoundCursorShape);
    DosEndProcess(0);
}
