// The emulated PC screen as terminal bytes: a full paint, then only what
// changed since the terminal was last brought up to date.
//
// The writer remembers what each terminal cell shows, which pen is set and
// where the terminal's cursor stands, and sends the fewest bytes it can find:
// changed cells only, an SGR change only where the pen must change, a cursor
// move only where the next change is not under the cursor, and runs of blanks
// erased rather than written. It sends ECMA-48 / xterm sequences and nothing
// else; every cell is sent as its code page 437 byte's glyph in the
// terminal's charset (UTF-8, or another through the line-drawing set), so no
// byte of the program's text reaches the terminal as a control byte.
#pragma once

#include <string>

#include "console/screen.h"
#include "console/terminal/charset.h"
#include "console/terminal/pen.h"

class ScreenWriter {
public:
    // The smallest terminal that shows the program's rows 1 to 24 whole.
    static constexpr int MinRows = 24;
    static constexpr int MinColumns = 80;

    // What a terminal of that size is told, at start and in place of the
    // screen alike: "comtab: the terminal is too small: 60x20, at least
    // 80x24 needed".
    static std::string TooSmallNotice(int rows, int columns);

    // backgroundErase: the terminal erases in the current background colour
    // (xterm and its kin, tmux, the Linux console; not GNU screen by default).
    // The glyph table must outlive the writer.
    ScreenWriter(ColourMode mode, bool backgroundErase, int rows, int columns,
                 const GlyphTable& glyphs = Utf8Glyphs());

    // A new terminal size: the next Render repaints everything.
    void SetTerminalSize(int rows, int columns);
    // The terminal may show anything now (the shell had it): repaint all.
    void Forget();

    // Appends the bytes that make the terminal show `screen`, with one BEL
    // for each bell rung since the last Render. Without placeCursor the
    // cursor is left where the drawing put it, for the caller to settle.
    // The terminal's G0 is ASCII again at the end, for whatever comes next.
    void Render(const PcScreen& screen, std::string& out, bool placeCursor = true);

    // Too small, the terminal shows a notice in place of the screen.
    bool TooSmall() const { return rows_ < MinRows || columns_ < MinColumns; }

private:
    struct Look {
        unsigned char glyph;   // a code page 437 byte; every blank is 0x20
        Pen pen;               // for a blank, only the background and reverse count
    };
    friend bool operator==(const Look& a, const Look& b);

    Look LookOf(const Cell& cell) const;
    bool Erasable(const Look& look) const;
    Look ErasedLook(const Pen& pen) const;
    static bool Fits(const Pen& pen, const Look& look);

    void Repaint(const PcScreen& screen, std::string& out);
    bool AnyChange(const PcScreen& screen) const;
    void DrawChanges(const PcScreen& screen, std::string& out);
    int DrawBlankRun(const PcScreen& screen, int row, int column, std::string& out);
    void DrawNotice(std::string& out);
    void PlaceCursor(const PcScreen& screen, std::string& out);
    void SetCursorShown(bool shown, std::string& out);
    void SetPen(unsigned char attribute, const Look& look, std::string& out);
    void AppendGlyph(unsigned char byte, std::string& out);
    bool ShowsInCurrentSet(unsigned char byte) const;
    void MoveTo(int row, int column, std::string& out);
    std::string GapRewrite(int row, int from, int to) const;

    ColourMode mode_;
    bool backgroundErase_;
    const GlyphTable* glyphs_;
    bool lineDrawing_ = false;    // G0 holds the line-drawing set; only inside a Render
    int rows_;
    int columns_;
    bool painted_ = false;        // shown_ holds what the terminal shows
    bool noticeShown_ = false;
    Look shown_[PcScreen::Rows][PcScreen::Columns];
    Pen pen_ = PlainPen;
    bool penKnown_ = false;
    int cursorRow_ = 0;           // 0-based, valid while cursorKnown_
    int cursorColumn_ = 0;
    bool cursorKnown_ = false;
    int cursorShown_ = -1;        // -1 not known, 0 hidden, 1 shown
    unsigned long bellsRung_ = 0;
};
