// A small model of an xterm-like terminal, for checking what the writer
// sends: it understands exactly the sequences a well-behaved writer may use
// and records anything else as a fault, so a test can tell both "the screen
// came out right" and "nothing odd was sent".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TermColour {
    enum Kind : std::uint8_t { Default, Indexed, Rgb } kind = Default;
    int value = 0;   // the palette index 0 to 255, or 0xRRGGBB
    bool operator==(const TermColour&) const = default;
};

struct TermCell {
    char32_t character = U' ';
    TermColour foreground;
    TermColour background;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
};

class ModelTerminal {
public:
    // Without backgroundErase, erasing gives the default background.
    ModelTerminal(int rows, int columns, bool backgroundErase = true);

    void Feed(const std::string& bytes);

    const TermCell& At(int row, int column) const { return cells_[row - 1][column - 1]; }   // 1-based
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    bool CursorVisible() const { return cursorVisible_; }
    int CursorRow() const { return row_ + 1; }
    int CursorColumn() const { return column_ + 1; }
    int Bells() const { return bells_; }
    int Scrolls() const { return scrolls_; }
    // Every sequence or control byte the model did not expect, in order.
    const std::vector<std::string>& Faults() const { return faults_; }

private:
    void Print(char32_t character);
    void Control(unsigned char byte);
    void Sequence(const std::string& parameters, char final);
    void SelectGraphicRendition(const std::vector<int>& parameters);
    void Erase(int row, int from, int to);
    void LineFeed();

    int rows_;
    int columns_;
    bool backgroundErase_;
    std::vector<std::vector<TermCell>> cells_;
    TermCell pen_;
    int row_ = 0;
    int column_ = 0;
    bool wrapPending_ = false;
    bool cursorVisible_ = true;
    int bells_ = 0;
    int scrolls_ = 0;
    std::vector<std::string> faults_;
    // Parser state, kept between Feed calls.
    std::string pending_;
};
