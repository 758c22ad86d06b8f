// PC attributes as terminal pens: which SGR colours and renditions show a
// TextAttribute, in the four ways a terminal may be driven.
#pragma once

#include <cstdint>
#include <string>

enum class ColourMode {
    Sixteen,      // the 8 ANSI colours and their bright forms
    Palette256,   // the xterm 256-colour palette's entries nearest the VGA's
    TrueColour,   // 24-bit SGR with the exact VGA palette
    Monochrome,   // no colour: bold, underline, blink and reverse video only
};

// NO_COLOR set and not empty wins, and so does a terminfo entry that names
// fewer than 8 colours, or none (vt100, xterm-mono): such a terminal shows
// no colour whatever COLORTERM says, which it may have from the terminal
// it runs in. Then COLORTERM of truecolor or 24bit; then an entry that
// names 256 colours or more. Either variable may be null (not set);
// known: terminfo has an entry for TERM, whose `colors` is
// terminfoColours, -1 when it names none. A TERM it does not know is taken
// for an xterm-like terminal of 16 colours.
ColourMode ChooseColourMode(const char* noColor, const char* colorTerm, bool known, int terminfoColours);

constexpr std::int8_t DefaultColour = -1;   // the terminal's own colour (SGR 39, 49)

struct Pen {
    std::int8_t foreground;   // PC colour 0 to 15, or DefaultColour
    std::int8_t background;   // PC colour 0 to 7, or DefaultColour
    bool bold;
    bool blink;
    bool reverse;
    bool underline;
};

inline bool operator==(const Pen& a, const Pen& b)
{
    return a.foreground == b.foreground && a.background == b.background && a.bold == b.bold
           && a.blink == b.blink && a.reverse == b.reverse && a.underline == b.underline;
}

constexpr Pen PlainPen{DefaultColour, DefaultColour, false, false, false, false};   // after SGR 0

Pen PenFor(unsigned char attribute, ColourMode mode);

// Appends the shortest SGR sequence that takes the terminal from `from` to
// `to`; with from null (the terminal's pen is not known) it starts with a reset.
void AppendPenChange(std::string& out, const Pen* from, const Pen& to, ColourMode mode);
