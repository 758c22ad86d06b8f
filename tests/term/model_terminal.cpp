// The model terminal's parser: UTF-8 text, CR, LF, BEL, and the CSI
// sequences for cursor moves, erasing, SGR and cursor visibility.
#include "tests/term/model_terminal.h"

#include <algorithm>
#include <cstdio>

namespace {

// Makes bytes readable for fault messages: escape becomes the word ESC, printable ASCII stays, and
// other bytes become hex in angle brackets, so BEL comes out as <07>.
std::string Printable(const std::string& bytes)
{
    std::string s;
    for (unsigned char b : bytes) {
        if (b == 0x1B) {
            s += "ESC";
        } else if (b < 0x20 || b >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", b);
            s += hex;
        } else {
            s += static_cast<char>(b);
        }
    }
    return s;
}

// Splits the parameters at the semicolons, an empty one counting as 0: "1;;5" gives 1, 0, 5. The
// last number is pushed after the loop, so even an empty string gives one 0, and Sequence can read
// n[0] without a check. The caller must have ruled out everything but digits and semicolons.
std::vector<int> Numbers(const std::string& parameters)
{
    std::vector<int> numbers;
    int value = 0;
    bool any = false;
    for (char ch : parameters) {
        if (ch == ';') {
            numbers.push_back(any ? value : 0);
            value = 0;
            any = false;
        } else {
            value = value * 10 + (ch - '0');
            any = true;
        }
    }
    numbers.push_back(any ? value : 0);
    return numbers;
}

} // namespace

ModelTerminal::ModelTerminal(int rows, int columns, bool backgroundErase)
    : rows_(rows), columns_(columns), backgroundErase_(backgroundErase), cells_(rows, std::vector<TermCell>(columns))
{
}

// Input may be cut anywhere, even inside a sequence or a UTF-8 character. New bytes join what the
// last call left over, and i moves on only past complete items; each break leaves it at the start
// of an unfinished one.
void ModelTerminal::Feed(const std::string& bytes)
{
    pending_ += bytes;
    std::size_t i = 0;
    while (i < pending_.size()) {
        const unsigned char b = pending_[i];
        if (b == 0x1B) {
            if (i + 1 >= pending_.size())
                break;
            // Only CSI sequences are modelled. Any other escape is a fault that uses up ESC and
            // the byte after it; what follows is parsed as ordinary input.
            if (pending_[i + 1] != '[') {
                faults_.push_back("ESC " + Printable(pending_.substr(i + 1, 1)));
                i += 2;
                continue;
            }
            // A CSI sequence runs to its first byte from 40h to 7Eh. For ESC[1;5H, Sequence gets
            // "1;5" and 'H'.
            std::size_t end = i + 2;
            while (end < pending_.size() && !(pending_[end] >= 0x40 && pending_[end] <= 0x7E))
                ++end;
            if (end >= pending_.size())
                break;
            Sequence(pending_.substr(i + 2, end - i - 2), pending_[end]);
            i = end + 1;
        } else if (b < 0x20 || b == 0x7F) {
            Control(b);
            ++i;
        } else if (b < 0x80) {
            Print(b);
            ++i;
        } else {
            // The lead byte gives the length; 80h to BFh cannot start a character, so such a byte
            // is a fault by itself.
            const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            if (length == 1) {
                faults_.push_back("stray byte " + Printable(pending_.substr(i, 1)));
                ++i;
                continue;
            }
            if (i + length > pending_.size())
                break;
            // The mask keeps the lead byte's payload: 1Fh for two bytes, 0Fh for three, 07h for
            // four. Each further byte adds six bits, so C3 A9 becomes 3 << 6 | 29h = E9h.
            char32_t c = b & (0x7F >> length);
            for (int k = 1; k < length; ++k)
                c = (c << 6) | (static_cast<unsigned char>(pending_[i + k]) & 0x3F);
            Print(c);
            i += length;
        }
    }
    // Drops what was dealt with; an unfinished tail stays for the next call.
    pending_.erase(0, i);
}

// Wrapping is put off: a character in the last column leaves the cursor there and only sets
// wrapPending_, and the next character moves to the new line first. Filling the bottom right cell
// therefore does not scroll by itself.
void ModelTerminal::Print(char32_t character)
{
    if (wrapPending_) {
        column_ = 0;
        LineFeed();
        wrapPending_ = false;
    }
    TermCell cell = pen_;
    cell.character = character;
    cells_[row_][column_] = cell;
    if (column_ + 1 < columns_)
        ++column_;
    else
        wrapPending_ = true;
}

// Moves down without touching the column. On the bottom row the screen scrolls instead: the top
// row is lost, a blank one comes in below and the scroll is counted, so a test can notice it.
void ModelTerminal::LineFeed()
{
    if (row_ + 1 < rows_) {
        ++row_;
        return;
    }
    ++scrolls_;
    cells_.erase(cells_.begin());
    TermCell blank;
    if (backgroundErase_)
        blank.background = pen_.background;
    cells_.push_back(std::vector<TermCell>(columns_, blank));
}

void ModelTerminal::Control(unsigned char byte)
{
    switch (byte) {
    case '\r': column_ = 0; wrapPending_ = false; return;
    case '\n': LineFeed(); wrapPending_ = false; return;
    case '\a': ++bells_; return;
    default: faults_.push_back("control byte " + Printable(std::string(1, static_cast<char>(byte))));
    }
}

// Erasing works as xterm's does: a blank in the current background (with
// background colour erase) and nothing else of the pen.
void ModelTerminal::Erase(int row, int from, int to)
{
    TermCell blank;
    if (backgroundErase_)
        blank.background = pen_.background;
    // The end is clipped to the row, so a count that reaches past the edge is harmless. The cursor
    // does not move.
    for (int c = from; c < to && c < columns_; ++c)
        cells_[row][c] = blank;
}

void ModelTerminal::Sequence(const std::string& parameters, char final)
{
    const std::string whole = "ESC[" + parameters + final;
    // Comes before the digits check, which would turn the question mark into a fault.
    if (parameters == "?25" && (final == 'h' || final == 'l')) {
        cursorVisible_ = final == 'h';
        return;
    }
    if (parameters.find_first_not_of("0123456789;") != std::string::npos) {
        faults_.push_back(whole);
        return;
    }
    const std::vector<int> n = Numbers(parameters);
    // For moves and ESC[X a missing or zero count means one. K and J look at n[0] itself, since
    // there 0 is a mode of its own.
    const int count = std::max(n[0], 1);
    wrapPending_ = false;
    switch (final) {
    case 'H': {
        const int row = count;
        const int column = n.size() > 1 ? std::max(n[1], 1) : 1;
        // A position outside the screen is recorded, then clamped so that row_ and column_ stay
        // valid indexes. The relative moves below clamp without a fault.
        if (row > rows_ || column > columns_)
            faults_.push_back(whole + " off the screen");
        row_ = std::min(row, rows_) - 1;
        column_ = std::min(column, columns_) - 1;
        return;
    }
    case 'A': row_ = std::max(row_ - count, 0); return;
    case 'B': row_ = std::min(row_ + count, rows_ - 1); return;
    case 'C': column_ = std::min(column_ + count, columns_ - 1); return;
    case 'D': column_ = std::max(column_ - count, 0); return;
    case 'X': Erase(row_, column_, column_ + count); return;
    case 'K':
        // Only erasing from the cursor to the end of the line is accepted, as ESC[K or ESC[0K.
        if (n[0] == 0)
            Erase(row_, column_, columns_);
        else
            faults_.push_back(whole);
        return;
    case 'J':
        // Only the whole-screen form is accepted; the cursor stays where it is.
        if (n[0] == 2)
            for (int r = 0; r < rows_; ++r)
                Erase(r, 0, columns_);
        else
            faults_.push_back(whole);
        return;
    case 'm': SelectGraphicRendition(n); return;
    default: faults_.push_back(whole);
    }
}

// Applies the codes from left to right to the pen, which Print copies into each cell it writes.
// ESC[m arrives as a single 0 and so resets everything.
void ModelTerminal::SelectGraphicRendition(const std::vector<int>& p)
{
    for (std::size_t i = 0; i < p.size(); ++i) {
        const int v = p[i];
        if (v == 0) {
            pen_ = TermCell{};
        } else if (v == 1) {
            pen_.bold = true;
        } else if (v == 22) {
            pen_.bold = false;
        } else if (v == 5) {
            pen_.blink = true;
        } else if (v == 25) {
            pen_.blink = false;
        } else if (v == 4) {
            pen_.underline = true;
        } else if (v == 24) {
            pen_.underline = false;
        } else if (v == 7) {
            pen_.reverse = true;
        } else if (v == 27) {
            pen_.reverse = false;
        } else if (v >= 30 && v <= 37) {
            pen_.foreground = {TermColour::Indexed, v - 30};
        } else if (v >= 90 && v <= 97) {
            // The bright colours follow the eight normal ones in the palette: 91 gives index 9.
            pen_.foreground = {TermColour::Indexed, v - 90 + 8};
        } else if (v == 39) {
            pen_.foreground = {};
        } else if (v >= 40 && v <= 47) {
            pen_.background = {TermColour::Indexed, v - 40};
        } else if (v == 49) {
            pen_.background = {};
        } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
            // Packs the three components as 0xRRGGBB: 38;2;255;128;0 gives 0xFF8000.
            const TermColour rgb{TermColour::Rgb, (p[i + 2] << 16) | (p[i + 3] << 8) | p[i + 4]};
            (v == 38 ? pen_.foreground : pen_.background) = rgb;
            // Skips the colour's own parameters, which would otherwise be read as codes; the loop
            // steps over the 38 or 48 itself.
            i += 4;
        } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5 && p[i + 2] < 256) {
            (v == 38 ? pen_.foreground : pen_.background) = TermColour{TermColour::Indexed, p[i + 2]};
            i += 2;
        } else {
            // Also reached by a 38 or 48 whose colour is incomplete. Only that code is skipped
            // then, and the rest are read as codes of their own: 38;5 records a fault and turns
            // blink on.
            faults_.push_back("SGR " + std::to_string(v));
        }
    }
}
