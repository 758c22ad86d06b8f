// Minimal update of the terminal from the emulated screen.
#include "console/terminal/writer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "console/terminal/cp437.h"

namespace {

constexpr std::int8_t AnyColour = -2;   // a blank's foreground: it shows none
constexpr unsigned char Blank = 0x20;

// A bell storm (a program beeping in a loop between two polls) is cut short.
constexpr unsigned long MostBellsAtOnce = 8;

// A count of 1 is the default of every sequence used here, so it is left out.
std::string Csi(int count, char final)
{
    std::string s = "\x1b[";
    if (count != 1)
        s += std::to_string(count);
    s += final;
    return s;
}

std::string CursorPosition(int row, int column)   // 0-based
{
    if (row == 0 && column == 0)
        return "\x1b[H";
    std::string s = "\x1b[" + std::to_string(row + 1);
    if (column != 0)
        s += ";" + std::to_string(column + 1);
    return s + "H";
}

// Breaks text at its spaces into lines of at most `width`; a word longer
// than that is cut wherever the line ends.
std::vector<std::string> WrapWords(const std::string& text, int width)
{
    std::vector<std::string> lines;
    if (width <= 0)
        return lines;
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = std::min(text.find(' ', i), text.size());
        std::string word = text.substr(i, end - i);
        i = end + 1;
        while (static_cast<int>(word.size()) > width) {
            if (!line.empty()) {
                lines.push_back(line);
                line.clear();
            }
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        if (word.empty())
            continue;
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

const std::string& Shorter(const std::string& a, const std::string& b)
{
    return b.size() < a.size() ? b : a;
}

} // namespace

bool operator==(const ScreenWriter::Look& a, const ScreenWriter::Look& b)
{
    return a.glyph == b.glyph && a.pen == b.pen;
}

ScreenWriter::ScreenWriter(ColourMode mode, bool backgroundErase, int rows, int columns, const GlyphTable& glyphs)
    : mode_(mode), backgroundErase_(backgroundErase), glyphs_(&glyphs), rows_(rows), columns_(columns)
{
}

void ScreenWriter::SetTerminalSize(int rows, int columns)
{
    rows_ = rows;
    columns_ = columns;
    painted_ = false;
    noticeShown_ = false;
    cursorKnown_ = false;
}

void ScreenWriter::Forget()
{
    painted_ = false;
    noticeShown_ = false;
    penKnown_ = false;
    cursorKnown_ = false;
    cursorShown_ = -1;
}

// Bytes 0 and 20h both stand for a blank; how a blank looks depends only on
// the background (and on reverse video), so blanks of different foregrounds
// are the same to the terminal and need no rewrite or pen change.
ScreenWriter::Look ScreenWriter::LookOf(const Cell& cell) const
{
    Look look{cell.character, PenFor(cell.attribute, mode_)};
    if (Cp437ToUnicode[cell.character] == U' ') {
        look.glyph = Blank;
        look.pen.foreground = AnyColour;
        look.pen.bold = false;
        look.pen.blink = false;
    }
    return look;
}

// Erasing gives blanks in the current background, never in reverse video
// or underlined.
bool ScreenWriter::Erasable(const Look& look) const
{
    return look.glyph == Blank && !look.pen.reverse && !look.pen.underline
           && (backgroundErase_ || look.pen.background == DefaultColour);
}

ScreenWriter::Look ScreenWriter::ErasedLook(const Pen& pen) const
{
    const std::int8_t background = backgroundErase_ ? pen.background : DefaultColour;
    return Look{Blank, Pen{AnyColour, background, false, false, false, false}};
}

bool ScreenWriter::Fits(const Pen& pen, const Look& look)
{
    if (look.glyph == Blank)
        return pen.background == look.pen.background && pen.reverse == look.pen.reverse
               && pen.underline == look.pen.underline;
    return pen == look.pen;
}

void ScreenWriter::Render(const PcScreen& screen, std::string& out, bool placeCursor)
{
    if (TooSmall()) {
        if (!noticeShown_)
            DrawNotice(out);
    } else {
        std::string cells;
        if (!painted_) {
            Repaint(screen, cells);
            DrawChanges(screen, cells);
        } else if (AnyChange(screen)) {
            // When most of the screen changed (a new screen drawn over the
            // old), clearing and painting afresh is the shorter way.
            ScreenWriter repainted = *this;
            DrawChanges(screen, cells);
            std::string whole;
            repainted.Repaint(screen, whole);
            repainted.DrawChanges(screen, whole);
            if (whole.size() < cells.size()) {
                *this = repainted;
                cells.swap(whole);
            }
        }
        // A visible cursor would be seen hopping over the screen as it draws.
        if (!cells.empty() && cursorShown_ != 0)
            SetCursorShown(false, out);
        out += cells;
        if (lineDrawing_) {
            out += "\x1b(B";
            lineDrawing_ = false;
        }
        if (placeCursor)
            PlaceCursor(screen, out);
    }
    const unsigned long bells = std::min(screen.bells - bellsRung_, MostBellsAtOnce);
    out.append(bells, '\a');
    bellsRung_ = screen.bells;
}

// Clears the terminal in the colour most of the screen's blanks have, when the
// terminal is the screen's width and no taller, so that those blanks cost
// nothing; on a larger terminal the surroundings keep the terminal's colours.
void ScreenWriter::Repaint(const PcScreen& screen, std::string& out)
{
    const int rows = std::min(rows_, static_cast<int>(PcScreen::Rows));
    Pen clearPen = PlainPen;
    if (columns_ == PcScreen::Columns && rows_ <= PcScreen::Rows && backgroundErase_) {
        int counts[256] = {};
        int best = -1;
        for (int r = 0; r < rows; ++r)
            for (const Cell& cell : screen.cells[r]) {
                if (!Erasable(LookOf(cell)))
                    continue;
                if (++counts[cell.attribute] > (best < 0 ? 0 : counts[best]))
                    best = cell.attribute;
            }
        if (best >= 0)
            clearPen = PenFor(static_cast<unsigned char>(best), mode_);
    }
    AppendPenChange(out, penKnown_ ? &pen_ : nullptr, clearPen, mode_);
    pen_ = clearPen;
    penKnown_ = true;
    out += "\x1b[2J";
    const Look erased = ErasedLook(clearPen);
    for (auto& line : shown_)
        for (Look& look : line)
            look = erased;
    painted_ = true;
    noticeShown_ = false;
    cursorKnown_ = false;
}

bool ScreenWriter::AnyChange(const PcScreen& screen) const
{
    const int rows = std::min(rows_, static_cast<int>(PcScreen::Rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < PcScreen::Columns; ++c)
            if (!(shown_[r][c] == LookOf(screen.cells[r][c])))
                return true;
    return false;
}

void ScreenWriter::DrawChanges(const PcScreen& screen, std::string& out)
{
    const int rows = std::min(rows_, static_cast<int>(PcScreen::Rows));
    for (int r = 0; r < rows; ++r) {
        int c = 0;
        while (c < PcScreen::Columns) {
            const Cell& cell = screen.cells[r][c];
            const Look want = LookOf(cell);
            if (shown_[r][c] == want) {
                ++c;
                continue;
            }
            if (Erasable(want)) {
                const int erased = DrawBlankRun(screen, r, c, out);
                if (erased > 0) {
                    c += erased;
                    continue;
                }
            }
            MoveTo(r, c, out);
            SetPen(cell.attribute, want, out);
            AppendGlyph(want.glyph, out);
            shown_[r][c] = want;
            // Past the last column the terminal's cursor waits to wrap;
            // where it stands then differs between terminals.
            if (c + 1 < PcScreen::Columns)
                cursorColumn_ = c + 1;
            else
                cursorKnown_ = false;
            ++c;
        }
    }
}

// Erases the changed blanks from (row, column) on when that is shorter than
// writing them; returns how many cells it settled, 0 when it did nothing.
int ScreenWriter::DrawBlankRun(const PcScreen& screen, int row, int column, std::string& out)
{
    const Look want = LookOf(screen.cells[row][column]);
    int end = column;
    while (end + 1 < PcScreen::Columns && LookOf(screen.cells[row][end + 1]) == want)
        ++end;
    const bool runEndsAtChange = end + 1 < PcScreen::Columns
        && !(shown_[row][end + 1] == LookOf(screen.cells[row][end + 1]));
    int last = end;
    while (last > column && shown_[row][last] == want)
        --last;
    const int count = last - column + 1;

    // To the end of the line EL does it, where the line ends at column 80.
    const bool toLineEnd = last + 1 == PcScreen::Columns && columns_ == PcScreen::Columns;
    const std::string erase = toLineEnd ? std::string("\x1b[K") : Csi(count, 'X');
    // Written blanks leave the cursor after them; an erase leaves it at the
    // start, and the change that follows right after the run needs a move.
    std::size_t cost = erase.size();
    if (last == end && runEndsAtChange)
        cost += Csi(count, 'C').size();
    if (cost >= static_cast<std::size_t>(count))
        return 0;

    MoveTo(row, column, out);
    SetPen(screen.cells[row][column].attribute, want, out);
    out += erase;
    for (int c = column; c <= last; ++c)
        shown_[row][c] = want;
    return count;
}

std::string ScreenWriter::TooSmallNotice(int rows, int columns)
{
    char text[160];
    std::snprintf(text, sizeof text, "comtab: the terminal is too small: %dx%d, at least %dx%d needed", columns, rows,
                  MinColumns, MinRows);
    return text;
}

// The notice is wrapped to the terminal's width, one line per row from the
// top; lines beyond the last row are left out, since a line feed there
// would scroll.
void ScreenWriter::DrawNotice(std::string& out)
{
    std::vector<std::string> lines = WrapWords(TooSmallNotice(rows_, columns_), columns_);
    if (static_cast<int>(lines.size()) > rows_)
        lines.resize(rows_ > 0 ? rows_ : 0);
    AppendPenChange(out, penKnown_ ? &pen_ : nullptr, PlainPen, mode_);
    pen_ = PlainPen;
    penKnown_ = true;
    SetCursorShown(false, out);
    out += "\x1b[H\x1b[2J";
    for (std::size_t i = 0; i < lines.size(); ++i)
        out += (i > 0 ? "\r\n" : "") + lines[i];
    noticeShown_ = true;
    painted_ = false;
    cursorKnown_ = false;
}

void ScreenWriter::PlaceCursor(const PcScreen& screen, std::string& out)
{
    const int row = screen.row - 1;
    const int column = screen.column - 1;
    const bool onScreen = row >= 0 && row < std::min(rows_, static_cast<int>(PcScreen::Rows))
                          && column >= 0 && column < PcScreen::Columns;
    if (CursorHidden(screen) || !onScreen) {
        if (cursorShown_ != 0)
            SetCursorShown(false, out);
        return;
    }
    MoveTo(row, column, out);
    if (cursorShown_ != 1)
        SetCursorShown(true, out);
}

void ScreenWriter::SetCursorShown(bool shown, std::string& out)
{
    out += shown ? "\x1b[?25h" : "\x1b[?25l";
    cursorShown_ = shown ? 1 : 0;
}

// Keeps the pen when it already draws this look. Otherwise a character
// takes its cell's own pen, and a blank changes only what a blank shows.
void ScreenWriter::SetPen(unsigned char attribute, const Look& look, std::string& out)
{
    if (penKnown_ && Fits(pen_, look))
        return;
    Pen pen = PenFor(attribute, mode_);
    if (penKnown_ && look.glyph == Blank) {
        const Pen own = pen;
        pen = pen_;
        pen.background = own.background;
        pen.reverse = own.reverse;
        pen.underline = own.underline;
    }
    AppendPenChange(out, penKnown_ ? &pen_ : nullptr, pen, mode_);
    pen_ = pen;
    penKnown_ = true;
}

bool ScreenWriter::ShowsInCurrentSet(unsigned char byte) const
{
    const GlyphSet set = glyphs_->glyphs[byte].set;
    return set == GlyphSet::Either || (set == GlyphSet::LineDrawing) == lineDrawing_;
}

// Switches G0 only for a glyph that needs the other set.
void ScreenWriter::AppendGlyph(unsigned char byte, std::string& out)
{
    if (!ShowsInCurrentSet(byte)) {
        lineDrawing_ = !lineDrawing_;
        out += lineDrawing_ ? "\x1b(0" : "\x1b(B";
    }
    const Glyph& glyph = glyphs_->glyphs[byte];
    out.append(glyph.bytes, glyph.length);
}

// The cells between two changes, rewritten as they are, when that is shorter
// than a cursor move over them; empty when the pen would not draw them right.
std::string ScreenWriter::GapRewrite(int row, int from, int to) const
{
    std::string s;
    if (!penKnown_)
        return s;
    for (int c = from; c < to; ++c) {
        if (!Fits(pen_, shown_[row][c]) || !ShowsInCurrentSet(shown_[row][c].glyph))
            return std::string();
        const Glyph& glyph = glyphs_->glyphs[shown_[row][c].glyph];
        s.append(glyph.bytes, glyph.length);
    }
    return s;
}

void ScreenWriter::MoveTo(int row, int column, std::string& out)
{
    if (cursorKnown_ && cursorRow_ == row && cursorColumn_ == column)
        return;
    std::string best = CursorPosition(row, column);
    if (cursorKnown_ && row == cursorRow_ && column > cursorColumn_) {
        best = Shorter(best, Csi(column - cursorColumn_, 'C'));
        const std::string gap = GapRewrite(row, cursorColumn_, column);
        if (!gap.empty())
            best = Shorter(best, gap);
    } else if (cursorKnown_ && row > cursorRow_) {
        // Line feeds never scroll here: the target row is on the screen.
        const int down = row - cursorRow_;
        std::string vertical = Shorter(std::string(down, '\n'), Csi(down, 'B'));
        std::string horizontal;
        if (column == cursorColumn_)
            horizontal.clear();
        else if (column == 0)
            horizontal = "\r";
        else if (column > cursorColumn_)
            horizontal = Shorter(Csi(column - cursorColumn_, 'C'), "\r" + Csi(column, 'C'));
        else
            horizontal = "\r" + Csi(column, 'C');
        best = Shorter(best, vertical + horizontal);
    }
    out += best;
    cursorRow_ = row;
    cursorColumn_ = column;
    cursorKnown_ = true;
}
