// The writer's bytes read back through libvterm, a terminal emulator's own
// parser: every screen of every scenario (each wait and the end), painted on
// a blank terminal, on one a shell has used, and as an update from the screen
// before it, shows the PC screen's characters and colours cell for cell, in
// 16 and 256 colours, in 24-bit colour and without colour, with or without
// an erase in the background colour, in UTF-8 and in two charsets that are
// not (ASCII, as LC_ALL=C gives, and ISO-8859-1); the cursor shows where the
// PC's does, the bells ring, nothing scrolls, libvterm meets no sequence it
// does not know, and outside UTF-8 no byte is sent that the charset lacks.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <ostream>

#include "console/terminal/cp437.h"
#include "console/terminal/writer.h"
#include "tests/support/scenarios.h"
#include "tests/vterm/screen_sequences.h"
#include "tests/vterm/vterm_screen.h"

namespace {

// Written out here rather than taken from the writer. PC colour numbers are
// blue-green-red from bit 0, ANSI ones red-green-blue: PC 1 blue is ANSI 4,
// PC 4 red is ANSI 1, PC 6 brown is ANSI 3; the bright half is 8 more.
constexpr int AnsiOfPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
constexpr int VgaRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                            0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// The xterm 256-colour entries nearest the VGA colours, worked out by hand
// from the palette's cube (levels 00 5F 87 AF D7 FF from index 16) and grey
// ramp (08 to EE from 232): AA is nearest AF, 55 nearest 5F, and the greys
// AAAAAA and 555555 are nearest the ramp's A8 and 58.
constexpr int Xterm256OfPc[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
// Without colour the blue desktop and the black of shadows and highlights
// keep the terminal's own colours, every other background is reverse video,
// and bright on black (a highlight) is underlined, as the writer promises.
constexpr int Desktop = 1;
constexpr int Bar = 0;

enum class Charset { Utf8, Ascii, Latin1 };

// The names nl_langinfo gives for LC_ALL=C.UTF-8, LC_ALL=C and a Latin-1 locale.
const char* CharsetName(Charset charset)
{
    switch (charset) {
    case Charset::Utf8: return "UTF-8";
    case Charset::Ascii: return "ANSI_X3.4-1968";
    case Charset::Latin1: return "ISO-8859-1";
    }
    return "?";
}

const GlyphTable& GlyphsOf(Charset charset)
{
    static const GlyphTable ascii = GlyphsForCharset(CharsetName(Charset::Ascii));
    static const GlyphTable latin1 = GlyphsForCharset(CharsetName(Charset::Latin1));
    return charset == Charset::Ascii ? ascii : charset == Charset::Latin1 ? latin1 : Utf8Glyphs();
}

// What libvterm shows for each glyph of DEC Special Graphics that code page
// 437 has (its less- and greater-than-or-equal are the slanted forms), and for the double lines and shades, which it lacks, the single
// line or shade of the same shape.
const std::map<char32_t, char32_t> LineDrawingShows = {
    {U'─', U'─'}, {U'│', U'│'}, {U'┌', U'┌'}, {U'┐', U'┐'}, {U'└', U'└'}, {U'┘', U'┘'}, {U'├', U'├'},
    {U'┤', U'┤'}, {U'┬', U'┬'}, {U'┴', U'┴'}, {U'┼', U'┼'}, {U'▒', U'▒'}, {U'°', U'°'}, {U'±', U'±'},
    {U'≤', U'⩽'}, {U'≥', U'⩾'}, {U'π', U'π'}, {U'£', U'£'}, {U'·', U'·'},
    {U'═', U'─'}, {U'║', U'│'}, {U'░', U'▒'}, {U'▓', U'▒'},
    {U'╒', U'┌'}, {U'╓', U'┌'}, {U'╔', U'┌'}, {U'╕', U'┐'}, {U'╖', U'┐'}, {U'╗', U'┐'},
    {U'╘', U'└'}, {U'╙', U'└'}, {U'╚', U'└'}, {U'╛', U'┘'}, {U'╜', U'┘'}, {U'╝', U'┘'},
    {U'╞', U'├'}, {U'╟', U'├'}, {U'╠', U'├'}, {U'╡', U'┤'}, {U'╢', U'┤'}, {U'╣', U'┤'},
    {U'╤', U'┬'}, {U'╥', U'┬'}, {U'╦', U'┬'}, {U'╧', U'┴'}, {U'╨', U'┴'}, {U'╩', U'┴'},
    {U'╪', U'┼'}, {U'╫', U'┼'}, {U'╬', U'┼'},
};

// The ASCII stand-ins of the other characters the screens use.
const std::map<char32_t, char32_t> StandInShows = {
    {U'█', U'#'}, {U'▀', U'#'}, {U'▄', U'#'}, {U'■', U'*'}, {U'«', U'<'}, {U'»', U'>'},
};

constexpr char32_t AnyAscii = 0;   // no list says: some printable ASCII character

// What the terminal shows for a PC character: in UTF-8 the character, else
// the character where the charset has it (ASCII, and Latin-1's A0h to FFh),
// else the line-drawing set's, else a stand-in.
char32_t ShownFor(char32_t character, Charset charset)
{
    if (charset == Charset::Utf8 || (character >= 0x20 && character < 0x7F))
        return character;
    if (charset == Charset::Latin1 && character >= 0xA0 && character <= 0xFF)
        return character;
    if (auto it = LineDrawingShows.find(character); it != LineDrawingShows.end())
        return it->second;
    if (auto it = StandInShows.find(character); it != StandInShows.end())
        return it->second;
    return AnyAscii;
}

// A Latin-1 terminal shows bytes A0h to FFh as U+00A0 to U+00FF. libvterm
// has no such mode, so each of those bytes reaches its UTF-8 mode as the
// character, in a write of its own: libvterm decodes the rest of a write as
// UTF-8 after such a character, where a terminal goes on with G0 for the
// bytes below 80h, the line-drawing set included.
void FeedAsTerminalReads(VtermScreen& term, const std::string& bytes, Charset charset)
{
    if (charset != Charset::Latin1) {
        term.Feed(bytes);
        return;
    }
    std::string low;
    for (unsigned char b : bytes) {
        if (b < 0x80) {
            low += static_cast<char>(b);
            continue;
        }
        term.Feed(low);
        low.clear();
        term.Feed(std::string{static_cast<char>(0xC0 | b >> 6), static_cast<char>(0x80 | (b & 0x3F))});
    }
    term.Feed(low);
}

// The first byte sent that a terminal in that charset cannot show, or "":
// outside UTF-8, only printable ASCII, the controls the writer uses (ESC,
// CR, LF, BEL), and in Latin-1 the bytes A0h to FFh; never 80h to 9Fh.
std::string ForeignByte(const std::string& bytes, Charset charset)
{
    if (charset == Charset::Utf8)
        return "";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        const bool shown = (b >= 0x20 && b < 0x7F) || b == 0x1B || b == '\r' || b == '\n' || b == '\a'
                           || (charset == Charset::Latin1 && b >= 0xA0);
        if (!shown) {
            char text[64];
            std::snprintf(text, sizeof text, "byte %02X at offset %zu", b, i);
            return text;
        }
    }
    return "";
}

constexpr int Rows = 25;
constexpr int Columns = 80;

struct Case {
    std::string sequence;
    ColourMode mode;
    Charset charset;
};

const char* ModeName(ColourMode mode)
{
    switch (mode) {
    case ColourMode::Sixteen: return "Sixteen";
    case ColourMode::Palette256: return "Palette256";
    case ColourMode::TrueColour: return "TrueColour";
    case ColourMode::Monochrome: return "NoColour";
    }
    return "?";
}

// How a case reads in test lists and failure messages.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.sequence << ", " << ModeName(c.mode) << ", " << CharsetName(c.charset);
}

std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    for (const std::string& name : SequenceNames())
        for (ColourMode mode :
             {ColourMode::Sixteen, ColourMode::Palette256, ColourMode::TrueColour, ColourMode::Monochrome})
            for (Charset charset : {Charset::Utf8, Charset::Ascii, Charset::Latin1})
                cases.push_back(Case{name, mode, charset});
    return cases;
}

std::string TestName(const testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.sequence + "_" + ModeName(info.param.mode) + "_" + CharsetName(info.param.charset);
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

ShownColour PcColour(int colour, ColourMode mode)
{
    if (mode == ColourMode::TrueColour)
        return ShownColour{ShownColour::Rgb, VgaRgb[colour]};
    if (mode == ColourMode::Palette256)
        return ShownColour{ShownColour::Indexed, Xterm256OfPc[colour]};
    return ShownColour{ShownColour::Indexed, AnsiOfPc[colour]};
}

std::string Describe(const ShownColour& colour)
{
    char text[32];
    switch (colour.kind) {
    case ShownColour::Default: return "default";
    case ShownColour::Indexed: std::snprintf(text, sizeof text, "index %d", colour.value); return text;
    case ShownColour::Rgb: std::snprintf(text, sizeof text, "#%06X", colour.value); return text;
    }
    return "?";
}

std::string Describe(const ShownCell& cell)
{
    char text[32];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cell.character));
    std::string s = text;
    s += " fg " + Describe(cell.foreground) + " bg " + Describe(cell.background);
    s += cell.bold ? " bold" : "";
    s += cell.blink ? " blink" : "";
    s += cell.reverse ? " reverse" : "";
    s += cell.underline ? " underline" : "";
    s += cell.otherRendition ? " italic/strike/font" : "";
    s += cell.combined ? " combined" : "";
    s += cell.width != 1 ? " width " + std::to_string(cell.width) : "";
    return s;
}

// What differs between the PC cell and the terminal cell, or "". A blank
// shows only its background, so only that is compared for one; reverse
// video is followed through to the colours the eye sees.
std::string CellDifference(const Cell& cell, const ShownCell& shown, ColourMode mode, Charset charset)
{
    const char32_t character = Cp437ToUnicode[cell.character];
    const char32_t expected = ShownFor(character, charset);
    const bool right = expected == AnyAscii ? shown.character >= 0x20 && shown.character < 0x7F
                                            : shown.character == expected;
    if (!right || shown.combined || shown.width != 1)
        return "character";
    if (shown.otherRendition)
        return "italic, strike-through or font";
    const bool blank = character == U' ';
    const int foreground = cell.attribute & 0x0F;
    const int background = (cell.attribute >> 4) & 0x07;
    const bool blink = (cell.attribute & 0x80) != 0;
    if (mode == ColourMode::Monochrome) {
        if (shown.foreground.kind != ShownColour::Default || shown.background.kind != ShownColour::Default)
            return "a colour in no-colour mode";
        if (shown.reverse != (background != Desktop && background != Bar))
            return "reverse video";
        if (shown.underline != (background == Bar && foreground >= 8))
            return "underline";
        if (!blank && shown.bold != (foreground >= 8))
            return "bold";
    } else {
        const ShownColour& seenForeground = shown.reverse ? shown.background : shown.foreground;
        const ShownColour& seenBackground = shown.reverse ? shown.foreground : shown.background;
        if (!(seenBackground == PcColour(background, mode)))
            return "background";
        if (!blank && !(seenForeground == PcColour(foreground, mode)))
            return "foreground";
        if (!blank && shown.bold)
            return "bold (the PC's bright colours have no heavier face)";
        if (shown.underline)
            return "underline";
    }
    if (!blank && shown.blink != blink)
        return "blink";
    return "";
}

// The first cell where the terminal differs from the PC screen, or "".
std::string FirstDifference(const VtermScreen& term, const PcScreen& screen, ColourMode mode, Charset charset)
{
    for (int r = 1; r <= Rows; ++r)
        for (int c = 1; c <= Columns; ++c) {
            const Cell& cell = screen.cells[r - 1][c - 1];
            const ShownCell shown = term.At(r, c);
            const std::string what = CellDifference(cell, shown, mode, charset);
            if (!what.empty()) {
                char pc[64];
                std::snprintf(pc, sizeof pc, "byte %02X attribute %02X (U+%04X)", cell.character, cell.attribute,
                              static_cast<unsigned>(Cp437ToUnicode[cell.character]));
                return "row " + std::to_string(r) + " column " + std::to_string(c) + ", " + what + ": the PC has "
                       + pc + ", the terminal shows " + Describe(shown);
            }
        }
    return "";
}

std::string CursorDifference(const VtermScreen& term, const PcScreen& screen)
{
    const bool onScreen = screen.row >= 1 && screen.row <= Rows && screen.column >= 1 && screen.column <= Columns;
    const bool shown = !CursorHidden(screen) && onScreen;
    if (term.CursorVisible() != shown)
        return std::string("the cursor is ") + (term.CursorVisible() ? "shown" : "hidden");
    if (shown && (term.CursorRow() != screen.row || term.CursorColumn() != screen.column))
        return "the cursor is at " + std::to_string(term.CursorRow()) + "," + std::to_string(term.CursorColumn())
               + ", the PC's at " + std::to_string(screen.row) + "," + std::to_string(screen.column);
    return "";
}

std::string Unrecognised(const VtermScreen& term)
{
    std::string all;
    for (const std::string& s : term.Unrecognised())
        all += s + "\n";
    return all;
}

// A shell's leftovers: text on every row, in colours and renditions the
// writer never uses, and the pen left set.
void UseLikeAShell(VtermScreen& term)
{
    std::string bytes;
    for (int r = 0; r < Rows; ++r)
        bytes += "\x1b[" + std::to_string(r + 1) + "H\x1b[0;1;3;4;9;7;3" + std::to_string(r % 8) + ";4"
                 + std::to_string((r + 3) % 8) + "m$ ls -l " + std::to_string(r) + " \xe2\x94\x80\xc3\xa9 \x1b[K";
    term.Feed(bytes + "\x1b[0;4;5;38;5;200;48;2;1;2;3m");
}

class WriterThroughVterm : public testing::TestWithParam<Case> {};

// Every Render leaves ASCII in G0, so that what the shell prints after the
// program is not drawn in lines.
bool EndsInAscii(const std::string& bytes)
{
    const std::size_t lines = bytes.rfind("\x1b(0");
    return lines == std::string::npos || bytes.find("\x1b(B", lines) != std::string::npos;
}

TEST_P(WriterThroughVterm, EveryScreenPaintedWhole)
{
    const ColourMode mode = GetParam().mode;
    const Charset charset = GetParam().charset;
    const ScreenSequence sequence = BuildSequence(GetParam().sequence);
    for (const bool used : {false, true})
        for (const bool erase : {true, false})
            for (const ShownStep& step : sequence.steps) {
                SCOPED_TRACE(sequence.name + ", " + step.label + ", " + ModeName(mode) + ", " + CharsetName(charset)
                             + (used ? ", on a used terminal" : ", on a blank terminal")
                             + (erase ? "" : ", the writer told not to erase in colour"));
                VtermScreen term(Rows, Columns);
                if (used)
                    UseLikeAShell(term);
                ScreenWriter writer(mode, erase, Rows, Columns, GlyphsOf(charset));
                std::string bytes;
                writer.Render(step.screen, bytes);
                ASSERT_EQ(ForeignByte(bytes, charset), "");
                ASSERT_TRUE(EndsInAscii(bytes));
                FeedAsTerminalReads(term, bytes, charset);
                ASSERT_EQ(FirstDifference(term, step.screen, mode, charset), "");
                ASSERT_EQ(CursorDifference(term, step.screen), "");
                ASSERT_EQ(Unrecognised(term), "");
                ASSERT_EQ(term.Scrolls(), 0);
            }
}

TEST_P(WriterThroughVterm, EveryScreenAsAnUpdateFromTheOneBefore)
{
    const ColourMode mode = GetParam().mode;
    const Charset charset = GetParam().charset;
    const ScreenSequence sequence = BuildSequence(GetParam().sequence);
    for (const bool erase : {true, false}) {
        VtermScreen term(Rows, Columns);
        ScreenWriter writer(mode, erase, Rows, Columns, GlyphsOf(charset));
        for (const ShownStep& step : sequence.steps) {
            SCOPED_TRACE(sequence.name + ", " + step.label + ", " + ModeName(mode) + ", " + CharsetName(charset)
                         + (erase ? "" : ", the writer told not to erase in colour"));
            std::string bytes;
            writer.Render(step.screen, bytes, !step.programEnds);
            ASSERT_EQ(ForeignByte(bytes, charset), "");
            FeedAsTerminalReads(term, bytes, charset);
            ASSERT_TRUE(EndsInAscii(bytes));
            ASSERT_EQ(FirstDifference(term, step.screen, mode, charset), "");
            if (!step.programEnds) {
                ASSERT_EQ(CursorDifference(term, step.screen), "");
            }
            ASSERT_EQ(Unrecognised(term), "");
            ASSERT_EQ(term.Scrolls(), 0);
            ASSERT_EQ(static_cast<unsigned long>(term.Bells()), step.screen.bells);
        }
    }
}

// Without colour, what a PC screen tells apart by colour stays apart: the
// desktop, a panel, the panel's shadow, and the highlights inside a panel.
TEST(NoColourThroughVterm, PanelsShadowsAndHighlightsStayApart)
{
    struct Part {
        const char* name;
        int row, column;   // a cell of it on the screen after "y"
    };
    const Part parts[] = {
        {"the desktop", 1, 1},
        {"the survey panel", 4, 30},
        {"the panel's title", 3, 30},
        {"a found port's line", 5, 35},
        {"an empty slot's line", 7, 35},
        {"the panel's shadow", 11, 40},
        {"the answer in its box", 18, 40},
        {"the confirmation panel", 22, 30},
    };
    constexpr std::uint8_t DefaultTable[8] = {0xF8, 0x03, 0xF8, 0x02, 0x00, 0x00, 0x00, 0x00};
    EmulateRun(DefaultTable, "y");   // survey, question, "Y", confirmation
    const PcScreen screen = EmulatedScreen;
    ScreenWriter writer(ColourMode::Monochrome, true, Rows, Columns);
    VtermScreen term(Rows, Columns);
    std::string bytes;
    writer.Render(screen, bytes);
    term.Feed(bytes);
    ASSERT_EQ(FirstDifference(term, screen, ColourMode::Monochrome, Charset::Utf8), "");
    // Bold shows only on a character, not on a blank.
    auto look = [&](const Part& part) {
        const ShownCell cell = term.At(part.row, part.column);
        return std::string(cell.bold && cell.character != U' ' ? "bold " : "") + (cell.reverse ? "reverse " : "")
               + (cell.underline ? "underline" : "");
    };
    // A panel and what sits on it or beside it: its title, its lines, its
    // shadow; a highlight and the desktop. The shadow's blanks look like the
    // desktop's, as nothing but reverse video would make a blank stand out.
    const std::pair<int, int> apart[] = {{1, 2}, {1, 4}, {1, 5}, {3, 4}, {3, 5}, {4, 5}, {0, 2}, {0, 4}, {0, 1}};
    for (const auto& [a, b] : apart)
        EXPECT_NE(look(parts[a]), look(parts[b])) << parts[a].name << " and " << parts[b].name;
    EXPECT_EQ(look(parts[0]), "");
    EXPECT_EQ(look(parts[1]), "reverse ");
    EXPECT_EQ(look(parts[2]), "bold underline");
    EXPECT_EQ(look(parts[4]), "bold underline");
    EXPECT_EQ(look(parts[5]), "");
    EXPECT_EQ(term.At(18, 40).character, U'Y');
    EXPECT_EQ(look(parts[6]), "bold reverse ");
    EXPECT_EQ(look(parts[7]), "reverse ");
}

INSTANTIATE_TEST_SUITE_P(Screens, WriterThroughVterm, testing::ValuesIn(AllCases()), TestName);

} // namespace
