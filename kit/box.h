// Framed boxes with an optional drop shadow.
#pragma once

#include <cstdint>

#include "base/text.h"

// Seven groups of eight frame bytes (code page 437), indexed 1 to 56. In each
// group: top-left, top fill, top-right, left side, right side, bottom-left,
// bottom fill, bottom-right.
extern const unsigned char FrameChars[57];

// The first FrameChars entry of a style's group; styles outside 0 to 6 are 0.
std::int16_t BoxStyle(std::int16_t style);

// Draws the box in the current colour at row/column (column 0 centres it),
// with extraLines + 1 body lines each holding text between two blanks a side.
// text longer than 60 bytes is cut to 60 in the caller's variable. A shadow
// greys the cells one row down and two columns right, keeping their
// characters. Nothing is clipped: callers keep the box on the screen.
void DrawBox(std::int16_t row, std::int16_t column, Text& text, std::int16_t style,
             std::int16_t shadow, std::int16_t extraLines);
