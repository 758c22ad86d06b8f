// Placing coloured and centred text on the 80-column screen.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "console/console.h"

// The console's own colour call under the kit's name: in line, so that a
// program that makes its colour changes through SetTextColour holds no
// copy of it, and no call through it.
inline void SetColours(std::int16_t foreground, std::int16_t background)
{
    SetTextColour(foreground, background);
}

// 41 minus half the length, remainder dropped: an odd text puts its middle
// byte in column 41. The screen is taken as 80 columns; no width is asked.
std::int16_t CentreColumn(const Text& text);

void PrintCentred(std::int16_t row, const Text& text);

// Widens the caller's text with one blank each side until it is at least
// width long, so it can end one byte past width.
void PadToWidth(std::int16_t width, Text& text);

// foreground 0 to 31 (16 added for the blink bit), background 0 to 7:
// exactly what SetTextColour needs to make the same attribute again.
void SplitAttribute(std::int16_t& foreground, std::int16_t& background, std::int16_t attribute);
