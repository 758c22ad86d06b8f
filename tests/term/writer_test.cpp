// The writer through a model terminal: every screen comes out with the right
// characters and colours, from a blank terminal and as an update, in all
// four colour modes; updates are minimal; nothing but known sequences and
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
constexpr ColourMode AllModes[] = {ColourMode::Sixteen, ColourMode::Palette256, ColourMode::TrueColour,
                                   ColourMode::Monochrome};

// Written out here rather than taken from the writer: PC colour number to the
// ANSI colour number terminals use (PC 1 blue is ANSI 4, PC 6 brown ANSI 3),
// and the VGA's own colours.
constexpr int AnsiOfPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
constexpr int VgaRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                            0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// The xterm 256-colour entry nearest each VGA colour, worked out by hand. The
// cube's levels are 00 5F 87 AF D7 FF at index 16 + 36r + 6g + b, the greys
// 08 to EE in steps of 10 at 232 on. VGA's AA is nearest AF (level 3), 55
// nearest 5F (level 1), FF is level 5: blue 0,0,AA is 16 + 3 = 19, brown
// AA,55,00 is 16 + 108 + 6 = 130, light cyan 55,FF,FF is 16 + 36 + 30 + 5 = 87.
// The greys beat the cube: AAAAAA is 2 from grey A8 (248) but 5 from AFAFAF,
// 555555 is 3 from grey 58 (240) but 10 from 5F5F5F. Black and white are the
// cube's corners, 16 and 231.
constexpr int Xterm256OfPc[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};

const char* Name(ColourMode mode)
{
    switch (mode) {
    case ColourMode::Sixteen: return "16 colours";
    case ColourMode::Palette256: return "256 colours";
    case ColourMode::TrueColour: return "24-bit";
    case ColourMode::Monochrome: return "NO_COLOR";
    }
    return "?";
}

TermColour Colour(int pc, ColourMode mode)
{
    if (mode == ColourMode::TrueColour)
        return {TermColour::Rgb, VgaRgb[pc]};
    if (mode == ColourMode::Palette256)
        return {TermColour::Indexed, Xterm256OfPc[pc]};
    return {TermColour::Indexed, AnsiOfPc[pc]};
}

// What the terminal cell must show for a PC cell. Without colour the blue
// desktop and the black of shadows and highlights keep the terminal's own
// colours, every other background is reverse video, and bright on black
// (a highlight) is underlined.
TermCell Expected(const Cell& cell, ColourMode mode)
{
    TermCell want;
    want.character = Cp437ToUnicode[cell.character];
    const int foreground = cell.attribute & 15;
    const int background = (cell.attribute >> 4) & 7;
    want.blink = (cell.attribute & 0x80) != 0;
    if (mode == ColourMode::Monochrome) {
        want.bold = foreground >= 8;
        want.reverse = background != 1 && background != 0;
        want.underline = background == 0 && foreground >= 8;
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
      << (c.bold ? " bold" : "") << (c.blink ? " blink" : "") << (c.reverse ? " reverse" : "")
      << (c.underline ? " underline" : "");
    return s.str();
}

// A blank shows only its background (and reverse video), whatever its pen.
bool SameLook(const TermCell& shown, const TermCell& want)
{
    if (shown.character != want.character)
        return false;
    if (want.character == U' ')
        return shown.background == want.background && shown.reverse == want.reverse
               && shown.underline == want.underline && (!shown.reverse || shown.foreground == want.foreground);
    return shown.foreground == want.foreground && shown.background == want.background && shown.bold == want.bold
           && shown.blink == want.blink && shown.reverse == want.reverse && shown.underline == want.underline;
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

// The 256-colour palette's entries nearest the VGA colours, for every
// foreground and background (all of them past the first 16, which only
// 38;5 and 48;5 reach).
TEST(Writer, Palette256UsesTheNearestEntries)
{
    for (int colour = 0; colour < 16; ++colour) {
        SCOPED_TRACE(colour);
        PcScreen screen = BlankScreen();
        ScreenWriter writer(ColourMode::Palette256, true, 25, 80);
        ModelTerminal term(25, 80);
        term.Feed(Render(writer, screen));
        screen.cells[0][0] = Cell{'x', static_cast<unsigned char>(colour | (7 - (colour & 7)) << 4)};
        const std::string update = Render(writer, screen);
        term.Feed(update);
        EXPECT_EQ(term.At(1, 1).foreground, (TermColour{TermColour::Indexed, Xterm256OfPc[colour]}));
        EXPECT_EQ(term.At(1, 1).background, (TermColour{TermColour::Indexed, Xterm256OfPc[7 - (colour & 7)]}));
        EXPECT_EQ(Faults(term), "");
    }
}

// NO_COLOR or a terminal of fewer than 8 colours first, then COLORTERM,
// then what terminfo says the terminal has.
TEST(ColourModeChoice, FromTheEnvironmentAndTerminfo)
{
    struct Case {
        const char* noColor;
        const char* colorTerm;
        bool known;
        int colours;
        ColourMode mode;
    };
    const Case cases[] = {
        {nullptr, nullptr, false, -1, ColourMode::Sixteen},        // TERM not known to terminfo
        {nullptr, "truecolor", false, -1, ColourMode::TrueColour},
        {nullptr, nullptr, true, -1, ColourMode::Monochrome},      // vt100, xterm-mono: no colors
        {nullptr, nullptr, true, 0, ColourMode::Monochrome},
        {nullptr, nullptr, true, 2, ColourMode::Monochrome},
        {nullptr, nullptr, true, 7, ColourMode::Monochrome},
        {nullptr, "truecolor", true, -1, ColourMode::Monochrome},  // the terminal has no colour
        {nullptr, "24bit", true, 2, ColourMode::Monochrome},
        {"", nullptr, true, -1, ColourMode::Monochrome},
        {nullptr, nullptr, true, 8, ColourMode::Sixteen},          // xterm, screen, linux
        {nullptr, nullptr, true, 16, ColourMode::Sixteen},
        {nullptr, nullptr, true, 255, ColourMode::Sixteen},
        {nullptr, nullptr, true, 256, ColourMode::Palette256},     // xterm-256color
        {nullptr, nullptr, true, 16777216, ColourMode::Palette256},
        {nullptr, "truecolor", true, 8, ColourMode::TrueColour},
        {nullptr, "24bit", true, 256, ColourMode::TrueColour},
        {nullptr, "yes", true, 256, ColourMode::Palette256},
        {nullptr, "", true, 8, ColourMode::Sixteen},
        {"1", "truecolor", true, 256, ColourMode::Monochrome},
        {"", "truecolor", true, 256, ColourMode::TrueColour},      // empty is not set
        {"", nullptr, true, 256, ColourMode::Palette256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("NO_COLOR ") + (c.noColor ? c.noColor : "(unset)") + ", COLORTERM "
                     + (c.colorTerm ? c.colorTerm : "(unset)") + (c.known ? ", colors " : ", not known, colors ")
                     + std::to_string(c.colours));
        EXPECT_EQ(ChooseColourMode(c.noColor, c.colorTerm, c.known, c.colours), c.mode);
    }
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
    EXPECT_EQ(small.Scrolls(), 0);
    EXPECT_EQ(Render(writer, screen), "");              // said once
    writer.SetTerminalSize(25, 80);
    ModelTerminal term(25, 80);
    term.Feed("\x1b[45m\x1b[2JJUNK");                    // whatever the resize left
    term.Feed(Render(writer, screen));
    EXPECT_EQ(FirstMismatch(term, screen, ColourMode::Sixteen), "");
}

// The terminal's rows as text, trailing blanks dropped, one per line.
std::string ShownLines(const ModelTerminal& term)
{
    std::string text;
    for (int r = 1; r <= term.Rows(); ++r) {
        std::string line;
        for (int c = 1; c <= term.Columns(); ++c)
            line += static_cast<char>(term.At(r, c).character);
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    text.erase(text.find_last_not_of('\n') + 1);
    return text;
}

// The notice wraps at its spaces to the terminal's width, and a terminal
// too short for all of it shows what fits, without scrolling.
TEST(Writer, TooSmallNoticeWrapsToTheWidth)
{
    struct Case {
        int rows, columns;
        const char* shown;
    };
    const Case cases[] = {
        {20, 79, "comtab: the terminal is too small: 79x20, at least 80x24 needed"},
        {20, 60, "comtab: the terminal is too small: 60x20, at least 80x24\nneeded"},
        {10, 20, "comtab: the terminal\nis too small: 20x10,\nat least 80x24\nneeded"},
        {12, 14, "comtab: the\nterminal is\ntoo small:\n14x12, at\nleast 80x24\nneeded"},
        {2, 20, "comtab: the terminal\nis too small: 20x2,"},
        {3, 6, "comtab\n: the\ntermin"},
        {4, 5, "comta\nb:\nthe\ntermi"},
        {1, 1, "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
        ScreenWriter writer(ColourMode::Sixteen, true, 25, 80);
        writer.SetTerminalSize(c.rows, c.columns);
        ModelTerminal term(c.rows, c.columns);
        term.Feed("some text the shell left");
        const int scrolled = term.Scrolls();
        term.Feed(Render(writer, ScreenOfRun(DefaultTable, "")));
        EXPECT_EQ(ShownLines(term), c.shown);
        EXPECT_EQ(term.Scrolls(), scrolled);
        EXPECT_EQ(Faults(term), "");
        EXPECT_FALSE(term.CursorVisible());
    }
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
                    LocalText text;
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
