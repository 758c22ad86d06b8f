// A real terminal emulator's parser and screen (libvterm) behind a small
// interface: feed it bytes, read back each cell as the terminal would show
// it, and learn of anything it did not understand, scrolled or rang.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

struct ShownColour {
    enum Kind : std::uint8_t { Default, Indexed, Rgb } kind = Default;
    int value = 0;   // the palette index, or 0xRRGGBB
    bool operator==(const ShownColour&) const = default;
};

struct ShownCell {
    char32_t character = U' ';   // an erased cell reads as a space
    bool combined = false;       // more characters sit on the cell's first
    int width = 1;
    ShownColour foreground;
    ShownColour background;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    bool otherRendition = false;   // italic, strike-through or another font
};

class VtermScreen {
public:
    VtermScreen(int rows, int columns);
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    void Feed(const std::string& bytes);

    ShownCell At(int row, int column) const;   // 1-based
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    bool CursorVisible() const { return cursorVisible_; }
    int CursorRow() const;      // 1-based
    int CursorColumn() const;
    int Bells() const { return bells_; }
    // Lines pushed off the top: the writer must never make the terminal scroll.
    int Scrolls() const { return scrolls_; }
    // Every control or sequence libvterm passed on as not its own, in order.
    const std::vector<std::string>& Unrecognised() const { return unrecognised_; }

private:
    friend struct VtermCallbacks;   // libvterm's hooks, in the .cpp

    int rows_;
    int columns_;
    VTerm* vt_;
    VTermScreen* screen_;
    bool cursorVisible_ = true;
    int bells_ = 0;
    int scrolls_ = 0;
    std::vector<std::string> unrecognised_;
};
