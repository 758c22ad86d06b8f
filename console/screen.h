// The emulated PC text screen: 80x25 cells of character and attribute, the
// current attribute, the cursor and its shape, and a count of bells.
//
// console/screen.cpp implements the drawing operations of console.h on it,
// following the PC BIOS teletype; host backends add PollKey and EndProgram
// and show or inspect the screen.
#pragma once

#include <cstdint>

struct Cell {
    unsigned char character;
    unsigned char attribute;
};

struct PcScreen {
    static constexpr int Rows = 25;
    static constexpr int Columns = 80;
    Cell cells[Rows][Columns];
    unsigned char attribute;     // the current TextAttribute
    unsigned char mode;          // the video mode the program found; 7 and 2 take the monochrome palette
    std::int16_t row;            // cursor, 1-based; may be set off the grid
    std::int16_t column;
    unsigned char cursorStart;   // scan lines; bit 0x20 of the start hides it
    unsigned char cursorEnd;
    unsigned char foundStart;    // the shape at the reset, which the end puts back
    unsigned char foundEnd;
    unsigned long bells;         // every bell rung since the reset
};

extern PcScreen EmulatedScreen;

// The colour text mode, 80 columns, which a PC with a colour card boots in.
constexpr unsigned char PowerOnMode = 3;

// As a PC in text mode 3 shows it after boot: grey-on-black blanks, the
// cursor at 1,1 with the usual underline shape, attribute 0x07. Another
// mode is set in the screen's mode field after the reset.
void ResetScreen(PcScreen& screen);

inline bool CursorHidden(const PcScreen& screen) { return (screen.cursorStart & 0x20) != 0; }

// Every way out leaves the cursor at the start of row 25, under the
// screens, in the shape the program found, as the PC backend does, so that
// the prompt after the program comes below the last screen with a cursor.
inline void LeaveCursorForPrompt(PcScreen& screen)
{
    screen.row = PcScreen::Rows;
    screen.column = 1;
    screen.cursorStart = screen.foundStart;
    screen.cursorEnd = screen.foundEnd;
}
