// PC attributes as terminal pens: which SGR colours and renditions show a
// TextAttribute, in the three ways a terminal may be driven.
#pragma once

#include <cstdint>
#include <string>

enum class ColourMode {
    Sixteen,      // the 8 ANSI colours and their bright forms
    TrueColour,   // 24-bit SGR with the exact VGA palette
    Monochrome,   // no colour: bold, blink and reverse video only
};

// NO_COLOR set and not empty wins; then COLORTERM of truecolor or 24bit.
// Either argument may be null (the variable is not set).
ColourMode ChooseColourMode(const char* noColor, const char* colorTerm);

constexpr std::int8_t DefaultColour = -1;   // the terminal's own colour (SGR 39, 49)

struct Pen {
    std::int8_t foreground;   // PC colour 0 to 15, or DefaultColour
    std::int8_t background;   // PC colour 0 to 7, or DefaultColour
    bool bold;
    bool blink;
    bool reverse;
};

inline bool operator==(const Pen& a, const Pen& b)
{
    return a.foreground == b.foreground && a.background == b.background && a.bold == b.bold
           && a.blink == b.blink && a.reverse == b.reverse;
}

constexpr Pen PlainPen{DefaultColour, DefaultColour, false, false, false};   // after SGR 0

Pen PenFor(unsigned char attribute, ColourMode mode);

// Appends the shortest SGR sequence that takes the terminal from `from` to
// `to`; with from null (the terminal's pen is not known) it starts with a reset.
void AppendPenChange(std::string& out, const Pen* from, const Pen& to, ColourMode mode);
