// The writer through a model terminal: every screen comes out with the right
// characters and colours, from a blank terminal and as an update, in all
// three colour modes; updates are minimal; nothing but known sequences and
// the writer's own CR, LF and BEL is sent.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "console/console.h"
#include "console/screen.h"
#include "console/terminal/cp437.h"
#include "console/terminal/writer.h"
#include "tests/support/scenarios.h"
#include "tests/term/model_terminal.h"

namespace {

constexpr std::uint8_t DefaultTable[8] = {0xF8, 0x03, 0xF8, 0x02, 0x00, 0x00, 0x00, 0x00};
constexpr std::uint8_t EmptyTable[8] = {};
constexpr ColourMode AllModes[] = {ColourMode::Sixteen, ColourMode::TrueColour, ColourMode::Monochrome};

// Written out here rather than taken from the writer: PC colour number to the
// ANSI colour number terminals use (PC 1 blue is ANSI 4, PC 6 brown ANSI 3),
// and the VGA's own colours.
constexpr int AnsiOfPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
constexpr int VgaRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                            0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

const char* Name(ColourMode mode)
{
    switch (mode) {
    case ColourMode::Sixteen: return "16 colours";
    case ColourMode::TrueColour: return "24-bit";
    case ColourMode::Monochrome: return "NO_COLOR";
    }
    return "?";
}

TermColour Colour(int pc, ColourMode mode)
{
    if (mode == ColourMode::TrueColour)
        return {TermColour::Rgb, VgaRgb[pc]};
    return {TermColour::Indexed, AnsiOfPc[pc]};
}

// What the terminal cell must show for a PC cell. Without colour the blue
// desktop stays plain and every other background is reverse video.
TermCell Expected(const Cell& cell, ColourMode mode)
{
    TermCell want;
    want.character = Cp437ToUnicode[cell.character];
    const int foreground = cell.attribute & 15;
    const int background = (cell.attribute >> 4) & 7;
    want.blink = (cell.attribute & 0x80) != 0;
    if (mode == ColourMode::Monochrome) {
        want.bold = foreground >= 8;
        want.reverse = background != 1;
    } else {
        want.foreground = Colour(foreground, mode);
        want.background = Colour(background, mode);
    }
    return want;
}

std::string Describe(const TermCell& c)
{
    std::ostringstream s;
    s << "U+" << std::hex << static_cast<unsigned>(c.character) << std::dec << " fg " << int(c.foreground.kind) << ":"
      << std::hex << c.foreground.value << " bg " << int(c.background.kind) << ":" << c.background.value << std::dec
      << (c.bold ? " bold" : "") << (c.blink ? " blink" : "") << (c.reverse ? " reverse" : "");
    return s.str();
}

// A blank shows only its background (and reverse video), whatever its pen.
bool SameLook(const TermCell& shown, const TermCell& want)
{
    if (shown.character != want.character)
        return false;
    if (want.character == U' ')
        return shown.background == want.background && shown.reverse == want.reverse
               && (!shown.reverse || shown.foreground == want.foreground);
    return shown.foreground == want.foreground && shown.background == want.background && shown.bold == want.bold
           && shown.blink == want.blink && shown.reverse == want.reverse;
}

// The first cell where the terminal differs from the PC screen, or "".
std::string FirstMismatch(const ModelTerminal& term, const PcScreen& screen, ColourMode mode)
{
    const int rows = std::min(term.Rows(), static_cast<int>(PcScreen::Rows));
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= PcScreen::Columns; ++c) {
            const TermCell want = Expected(screen.cells[r - 1][c - 1], mode);
            if (!SameLook(term.At(r, c), want))
                return "row " + std::to_string(r) + " column " + std::to_string(c) + ": expected "
                       + Describe(want) + ", shown " + Describe(term.At(r, c));
        }
    return "";
}

std::string Faults(const ModelTerminal& term)
{
    std::string all;
    for (const std::string& f : term.Faults())
        all += f + "\n";
    return all;
}

PcScreen ScreenOfRun(const std::uint8_t table[8], const std::string& keys)
{
    EmulateRun(table, keys);
    return EmulatedScreen;
}

// The screen at each prompt of a run, then its end screen.
std::vector<PcScreen> WaitScreens(const std::uint8_t table[8], const std::string& keys)
{
    std::vector<PcScreen> screens;
    for (const RunScreen& shown : ScreensOfRun(table, keys))
        screens.push_back(shown.screen);
    return screens;
}

// A blank grey-on-black screen with the cursor hidden, as a test's canvas.
PcScreen BlankScreen()
{
    PcScreen screen;
    ResetScreen(screen);
    screen.cursorStart |= 0x20;
    return screen;
}

std::string Render(ScreenWriter& writer, const PcScreen& screen, bool placeCursor = true)
{
    std::string out;
    writer.Render(screen, out, placeCursor);
    return out;
}

// Text without its escape sequences: what the terminal prints.
std::string PrintedText(const std::string& bytes)
{
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            i += 2;
            while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E))
                ++i;
        } else {
            text += bytes[i];
        }
    }
    return text;
}

int SgrCount(const std::string& bytes)
{
    int count = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] != '\x1b' || bytes[i + 1] != '[')
            continue;
        std::size_t j = i + 2;
        while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E))
            ++j;
        if (j < bytes.size() && bytes[j] == 'm')
            ++count;
    }
    return count;
}

TEST(Writer, EveryEndScreenFromABlankTerminal)
{
    for (const Scenario& scenario : LoadScenarios(COMTAB_SOURCE_DIR "/tests/scenarios.txt")) {
        const PcScreen screen = ScreenOfRun(scenario.table, scenario.keys);
        for (ColourMode mode : AllModes) {
            SCOPED_TRACE(scenario.name + ", " + Name(mode));
            ScreenWriter writer(mode, true, 25, 80);
            ModelTerminal term(25, 80);
            term.Feed(Render(writer, screen));
            EXPECT_EQ(FirstMismatch(term, screen, mode), "");
            EXPECT_EQ(Faults(term), "");
            EXPECT_EQ(term.Scrolls(), 0);
        }
    }
}

TEST(Writer, EveryScreenOfARunAsAnUpdate)
{
    struct Run {
        const char* name;
        const std::uint8_t* table;
        const char* keys;
    };
    const Run runs[] = {
        {"default table, yes, Up, no, no", DefaultTable, "y Space Up n Space"},
        {"all empty, all yes, redisplay", EmptyTable, "y Space Y Space Enter Space y Space y Space"},
        {"all empty, mixed, farewell", EmptyTable, "Enter Space n N F1 n n n n Space"},
    };
    for (const Run& run : runs) {
        const std::vector<PcScreen> screens = WaitScreens(run.table, run.keys);
        for (ColourMode mode : AllModes) {
            for (bool erase : {true, false}) {
                ScreenWriter writer(mode, erase, 25, 80);
                ModelTerminal term(25, 80, erase);
                for (std::size_t i = 0; i < screens.size(); ++i) {
                    SCOPED_TRACE(std::string(run.name) + ", " + Name(mode) + (erase ? "" : ", no colour erase")
                                 + ", screen " + std::to_string(i));
                    term.Feed(Render(writer, screens[i]));
                    ASSERT_EQ(FirstMismatch(term, screens[i], mode), "");
                    ASSERT_EQ(Faults(term), "");
                }
            }
        }
    }
}

TEST(Writer, UnchangedScreenSendsNothing)
{
    const PcScreen screen = ScreenOfRun(DefaultTable, "");
    for (ColourMode mode : AllModes) {
        SCOPED_TRACE(Name(mode));
        ScreenWriter writer(mode, true, 25, 80);
        Render(writer, screen);
        EXPECT_EQ(Render(writer, screen), "");
    }
}

TEST(Writer, OneChangedCellSendsThatCellAlone)
{
    PcScreen screen = ScreenOfRun(DefaultTable, "");
    for (ColourMode mode : AllModes) {
        SCOPED_TRACE(Name(mode));
        ScreenWriter writer(mode, true, 25, 80);
        ModelTerminal term(25, 80);
        term.Feed(Render(writer, screen));
        PcScreen changed = screen;
        changed.cells[4][40].character = 'X';               // row 5, column 41, inside the survey line
        const std::string update = Render(writer, changed);
        EXPECT_EQ(PrintedText(update), "X");
        EXPECT_LE(SgrCount(update), 1);
        term.Feed(update);
        EXPECT_EQ(FirstMismatch(term, changed, mode), "");
    }
}

TEST(Writer, ColourIsSetOnlyWhereItChanges)
{
    PcScreen screen = ScreenOfRun(DefaultTable, "");
    ScreenWriter writer(ColourMode::Sixteen, true, 25, 80);
    Render(writer, screen);
    // Eight cells of row 2 in one new colour: one SGR, then eight characters.
    for (int c = 10; c < 18; ++c)
        screen.cells[1][c] = Cell{'A', 0x4E};
    const std::string update = Render(writer, screen);
    EXPECT_EQ(SgrCount(update), 1);
    EXPECT_EQ(update, "\x1b[2;11H\x1b[93;41mAAAAAAAA");
}

// The PC's colour order, bright foregrounds and blink, as 16-colour SGR.
TEST(Writer, SixteenColoursInPcOrder)
{
    struct Case {
        unsigned char attribute;
        const char* sgr;
    };
    const Case cases[] = {
        {0x1F, "\x1b[97;44m"},   // bright white on blue
        {0x4E, "\x1b[93;41m"},   // yellow on red
        {0x06, "\x1b[33m"},      // brown on black (black is set already)
        {0x3B, "\x1b[96;46m"},   // light cyan on cyan
        {0x25, "\x1b[35;42m"},   // magenta on green
        {0x8C, "\x1b[5;91m"},    // blinking light red on black
        {0x70, "\x1b[30;47m"},   // black on grey
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.attribute));
        PcScreen screen = BlankScreen();
        ScreenWriter writer(ColourMode::Sixteen, true, 25, 80);
        Render(writer, screen);
        screen.cells[0][0] = Cell{'x', c.attribute};
        EXPECT_EQ(Render(writer, screen), std::string("\x1b[H") + c.sgr + "x");
    }
}

TEST(Writer, TrueColourUsesTheVgaPalette)
{
    PcScreen screen = BlankScreen();
    ScreenWriter writer(ColourMode::TrueColour, true, 25, 80);
    Render(writer, screen);
    screen.cells[0][0] = Cell{'x', 0x16};   // brown on blue
    EXPECT_EQ(Render(writer, screen), "\x1b[H\x1b[38;2;170;85;0;48;2;0;0;170mx");
}

TEST(Writer, NoColourKeepsPanelsShadowsAndAnswersApart)
{
    const PcScreen screen = ScreenOfRun(DefaultTable, "y");   // survey, question, "Y", confirmation
    ScreenWriter writer(ColourMode::Monochrome, true, 25, 80);
    ModelTerminal term(25, 80);
    const std::string bytes = Render(writer, screen);
    term.Feed(bytes);
    EXPECT_EQ(FirstMismatch(term, screen, ColourMode::Monochrome), "");
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            ASSERT_EQ(term.At(r, c).foreground.kind, TermColour::Default);
            ASSERT_EQ(term.At(r, c).background.kind, TermColour::Default);
        }
    EXPECT_FALSE(term.At(1, 1).reverse);                // the desktop
    EXPECT_TRUE(term.At(4, 30).reverse);                // the survey panel
    EXPECT_TRUE(term.At(11, 40).reverse);               // its shadow
    EXPECT_FALSE(term.At(11, 23).reverse);              // beside the shadow, desktop again
    EXPECT_EQ(term.At(18, 40).character, U'Y');         // the answer, in its box
    EXPECT_TRUE(term.At(18, 40).reverse);
    EXPECT_TRUE(term.At(18, 40).bold);
    EXPECT_TRUE(term.At(22, 30).reverse);               // the confirmation panel
}

// Every byte in a cell, the control bytes included, reaches the terminal as
// its glyph; the only control bytes sent are the writer's CR, LF and BEL.
TEST(Writer, EveryByteIsSentAsItsGlyph)
{
    PcScreen screen;
    ResetScreen(screen);
    for (int b = 0; b < 256; ++b)
        screen.cells[b / 64 * 2][b % 64] = Cell{static_cast<unsigned char>(b), 0x1F};
    for (ColourMode mode : AllModes) {
        SCOPED_TRACE(Name(mode));
        ScreenWriter writer(mode, true, 25, 80);
        ModelTerminal term(25, 80);
        const std::string bytes = Render(writer, screen);
        term.Feed(bytes);
        EXPECT_EQ(FirstMismatch(term, screen, mode), "");
        EXPECT_EQ(Faults(term), "");
        for (unsigned char b : PrintedText(bytes))
            EXPECT_TRUE(b >= 0x20 || b == '\r' || b == '\n') << "control byte " << int(b);
    }
}

TEST(Writer, OneBellPerBeep)
{
    PcScreen screen;
    ResetScreen(screen);
    ScreenWriter writer(ColourMode::Sixteen, true, 25, 80);
    ModelTerminal term(25, 80);
    term.Feed(Render(writer, screen));
    screen.bells += 2;
    term.Feed(Render(writer, screen));
    EXPECT_EQ(term.Bells(), 2);
    EXPECT_EQ(Render(writer, screen), "");
}

TEST(Writer, CursorShownOnlyWhereTheScreenShowsIt)
{
    PcScreen screen = BlankScreen();
    ScreenWriter writer(ColourMode::Sixteen, true, 25, 80);
    ModelTerminal term(25, 80);
    term.Feed(Render(writer, screen));
    EXPECT_FALSE(term.CursorVisible());
    screen.cursorStart &= 0x1F;
    screen.row = 7;
    screen.column = 12;
    const std::string bytes = Render(writer, screen);
    EXPECT_EQ(bytes, "\x1b[7;12H\x1b[?25h");
    term.Feed(bytes);
    EXPECT_TRUE(term.CursorVisible());
    EXPECT_EQ(term.CursorRow(), 7);
    EXPECT_EQ(term.CursorColumn(), 12);
}

// On a 24-row terminal the program's rows 1 to 24 are shown and row 25,
// which it leaves without content, is not: nothing scrolls.
TEST(Writer, TwentyFourRowTerminalShowsRowsOneTo24)
{
    const std::vector<PcScreen> screens = WaitScreens(DefaultTable, "y Space n Space");
    for (ColourMode mode : AllModes) {
        SCOPED_TRACE(Name(mode));
        ScreenWriter writer(mode, true, 24, 80);
        ModelTerminal term(24, 80);
        for (const PcScreen& screen : screens) {
            term.Feed(Render(writer, screen));
            EXPECT_EQ(FirstMismatch(term, screen, mode), "");
        }
        EXPECT_EQ(Faults(term), "");
        EXPECT_EQ(term.Scrolls(), 0);
    }
}

// A larger terminal keeps its own colours around the 80x25 screen.
TEST(Writer, LargerTerminalKeepsItsColoursOutsideTheScreen)
{
    const PcScreen screen = ScreenOfRun(DefaultTable, "");
    ScreenWriter writer(ColourMode::Sixteen, true, 30, 100);
    ModelTerminal term(30, 100);
    term.Feed(Render(writer, screen));
    EXPECT_EQ(FirstMismatch(term, screen, ColourMode::Sixteen), "");
    EXPECT_EQ(term.At(1, 81).background.kind, TermColour::Default);
    EXPECT_EQ(term.At(26, 1).background.kind, TermColour::Default);
    EXPECT_EQ(Faults(term), "");
}

TEST(Writer, TooSmallTerminalGetsOneNoticeUntilLargeEnough)
{
    const PcScreen screen = ScreenOfRun(DefaultTable, "");
    ScreenWriter writer(ColourMode::Sixteen, true, 25, 80);
    Render(writer, screen);
    writer.SetTerminalSize(20, 60);
    ModelTerminal small(20, 60);
    const std::string notice = Render(writer, screen);
    small.Feed(notice);
    EXPECT_NE(PrintedText(notice).find("at least 80x24"), std::string::npos);
    EXPECT_EQ(PrintedText(notice).size(), 60u);          // one line, cut to the width
    EXPECT_EQ(small.Scrolls(), 0);
    EXPECT_EQ(Render(writer, screen), "");              // said once
    writer.SetTerminalSize(25, 80);
    ModelTerminal term(25, 80);
    term.Feed("\x1b[45m\x1b[2JJUNK");                    // whatever the resize left
    term.Feed(Render(writer, screen));
    EXPECT_EQ(FirstMismatch(term, screen, ColourMode::Sixteen), "");
}

TEST(Writer, ForgetRepaintsWhateverTheTerminalShows)
{
    const PcScreen screen = ScreenOfRun(DefaultTable, "y");
    ScreenWriter writer(ColourMode::TrueColour, true, 25, 80);
    ModelTerminal term(25, 80);
    term.Feed(Render(writer, screen));
    term.Feed("\x1b[0m\x1b[7m\x1b[1;1Hstopped\r\n$ fg\r\n");   // the shell had the terminal
    writer.Forget();
    term.Feed(Render(writer, screen));
    EXPECT_EQ(FirstMismatch(term, screen, ColourMode::TrueColour), "");
}

// Random drawing through the console operations, shown after every step.
TEST(Writer, RandomDrawingStaysInStep)
{
    for (ColourMode mode : AllModes) {
        for (bool erase : {true, false}) {
            SCOPED_TRACE(std::string(Name(mode)) + (erase ? "" : ", no colour erase"));
            std::mt19937 random(1234);
            ResetScreen(EmulatedScreen);
            ScreenWriter writer(mode, erase, 25, 80);
            ModelTerminal term(25, 80, erase);
            for (int step = 0; step < 400; ++step) {
                const int what = static_cast<int>(random() % 10);
                if (what == 0) {
                    SetTextColour(static_cast<std::int16_t>(random() % 32), static_cast<std::int16_t>(random() % 8));
                    ClearScreen();
                } else {
                    SetTextColour(static_cast<std::int16_t>(random() % 32), static_cast<std::int16_t>(random() % 8));
                    MoveCursor(static_cast<std::int16_t>(1 + random() % 25), static_cast<std::int16_t>(1 + random() % 80));
                    Text text;
                    const int length = static_cast<int>(random() % 40);
                    const bool blanks = random() % 2 == 0;
                    for (int i = 0; i < length; ++i)
                        Append(text, static_cast<unsigned char>(blanks && random() % 4 ? ' ' : 0x20 + random() % 224));
                    WriteText(text);
                }
                term.Feed(Render(writer, EmulatedScreen));
                ASSERT_EQ(FirstMismatch(term, EmulatedScreen, mode), "") << "step " << step;
                ASSERT_EQ(Faults(term), "");
            }
        }
    }
}

} // namespace
