// The writer's bytes read back through libvterm, a terminal emulator's own
// parser: every screen of every scenario (each wait and the end), painted on
// a blank terminal, on one a shell has used, and as an update from the screen
// before it, shows the PC screen's characters and colours cell for cell, in
// 16 colours, in 24-bit colour and without colour, with or without an erase
// in the background colour; the cursor shows where the PC's does, the bells
// ring, nothing scrolls, and libvterm meets no sequence it does not know.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <ostream>

#include "console/terminal/cp437.h"
#include "console/terminal/writer.h"
#include "tests/vterm/screen_sequences.h"
#include "tests/vterm/vterm_screen.h"

namespace {

// Written out here rather than taken from the writer. PC colour numbers are
// blue-green-red from bit 0, ANSI ones red-green-blue: PC 1 blue is ANSI 4,
// PC 4 red is ANSI 1, PC 6 brown is ANSI 3; the bright half is 8 more.
constexpr int AnsiOfPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
constexpr int VgaRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                            0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// Without colour the blue desktop keeps the terminal's own colours and every
// other background is reverse video, as the writer promises.
constexpr int Desktop = 1;

constexpr int Rows = 25;
constexpr int Columns = 80;

struct Case {
    std::string sequence;
    ColourMode mode;
};

const char* ModeName(ColourMode mode)
{
    switch (mode) {
    case ColourMode::Sixteen: return "Sixteen";
    case ColourMode::TrueColour: return "TrueColour";
    case ColourMode::Monochrome: return "NoColour";
    }
    return "?";
}

// How a case reads in test lists and failure messages.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.sequence << ", " << ModeName(c.mode);
}

std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    for (const std::string& name : SequenceNames())
        for (ColourMode mode : {ColourMode::Sixteen, ColourMode::TrueColour, ColourMode::Monochrome})
            cases.push_back(Case{name, mode});
    return cases;
}

std::string TestName(const testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.sequence + "_" + ModeName(info.param.mode);
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

ShownColour PcColour(int colour, ColourMode mode)
{
    if (mode == ColourMode::TrueColour)
        return ShownColour{ShownColour::Rgb, VgaRgb[colour]};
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
    s += cell.otherRendition ? " underline/italic/strike/font" : "";
    s += cell.combined ? " combined" : "";
    s += cell.width != 1 ? " width " + std::to_string(cell.width) : "";
    return s;
}

// What differs between the PC cell and the terminal cell, or "". A blank
// shows only its background, so only that is compared for one; reverse
// video is followed through to the colours the eye sees.
std::string CellDifference(const Cell& cell, const ShownCell& shown, ColourMode mode)
{
    const char32_t character = Cp437ToUnicode[cell.character];
    if (shown.character != character || shown.combined || shown.width != 1)
        return "character";
    if (shown.otherRendition)
        return "underline, italic, strike-through or font";
    const bool blank = character == U' ';
    const int foreground = cell.attribute & 0x0F;
    const int background = (cell.attribute >> 4) & 0x07;
    const bool blink = (cell.attribute & 0x80) != 0;
    if (mode == ColourMode::Monochrome) {
        if (shown.foreground.kind != ShownColour::Default || shown.background.kind != ShownColour::Default)
            return "a colour in no-colour mode";
        if (shown.reverse != (background != Desktop))
            return "reverse video";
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
    }
    if (!blank && shown.blink != blink)
        return "blink";
    return "";
}

// The first cell where the terminal differs from the PC screen, or "".
std::string FirstDifference(const VtermScreen& term, const PcScreen& screen, ColourMode mode)
{
    for (int r = 1; r <= Rows; ++r)
        for (int c = 1; c <= Columns; ++c) {
            const Cell& cell = screen.cells[r - 1][c - 1];
            const ShownCell shown = term.At(r, c);
            const std::string what = CellDifference(cell, shown, mode);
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

TEST_P(WriterThroughVterm, EveryScreenPaintedWhole)
{
    const ColourMode mode = GetParam().mode;
    const ScreenSequence sequence = BuildSequence(GetParam().sequence);
    for (const bool used : {false, true})
        for (const bool erase : {true, false})
            for (const ShownStep& step : sequence.steps) {
                SCOPED_TRACE(sequence.name + ", " + step.label + ", " + ModeName(mode)
                             + (used ? ", on a used terminal" : ", on a blank terminal")
                             + (erase ? "" : ", the writer told not to erase in colour"));
                VtermScreen term(Rows, Columns);
                if (used)
                    UseLikeAShell(term);
                ScreenWriter writer(mode, erase, Rows, Columns);
                std::string bytes;
                writer.Render(step.screen, bytes);
                term.Feed(bytes);
                ASSERT_EQ(FirstDifference(term, step.screen, mode), "");
                ASSERT_EQ(CursorDifference(term, step.screen), "");
                ASSERT_EQ(Unrecognised(term), "");
                ASSERT_EQ(term.Scrolls(), 0);
            }
}

TEST_P(WriterThroughVterm, EveryScreenAsAnUpdateFromTheOneBefore)
{
    const ColourMode mode = GetParam().mode;
    const ScreenSequence sequence = BuildSequence(GetParam().sequence);
    for (const bool erase : {true, false}) {
        VtermScreen term(Rows, Columns);
        ScreenWriter writer(mode, erase, Rows, Columns);
        for (const ShownStep& step : sequence.steps) {
            SCOPED_TRACE(sequence.name + ", " + step.label + ", " + ModeName(mode)
                         + (erase ? "" : ", the writer told not to erase in colour"));
            std::string bytes;
            writer.Render(step.screen, bytes, !step.programEnds);
            term.Feed(bytes);
            ASSERT_EQ(FirstDifference(term, step.screen, mode), "");
            if (!step.programEnds) {
                ASSERT_EQ(CursorDifference(term, step.screen), "");
            }
            ASSERT_EQ(Unrecognised(term), "");
            ASSERT_EQ(term.Scrolls(), 0);
            ASSERT_EQ(static_cast<unsigned long>(term.Bells()), step.screen.bells);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WriterThroughVterm, testing::ValuesIn(AllCases()), TestName);

} // namespace
