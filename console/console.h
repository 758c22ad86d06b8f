// The text console: every screen and keyboard operation the program uses.
//
// One header, several backends chosen at link time: the PC backend calls the
// video BIOS and DOS, the terminal backend renders an emulated PC screen in a
// terminal, and the test backend keeps the emulated screen for inspection.
// Rows run 1 to 25 and columns 1 to 80.
#pragma once

#include <cstdint>

#include "base/compiler.h"
#include "base/text.h"

// Attribute = foreground AND 15, blink bit 0x80 when foreground AND 16,
// background AND 7 in bits 4 to 6; in video modes 7 and 2 then put through
// the monochrome palette (console/monochrome_palette.h).
void SetTextColour(std::int16_t foreground, std::int16_t background);
void MoveCursor(std::int16_t row, std::int16_t column);

// Bytes of 0x20 and up go into the cell under the cursor in the current
// attribute; bytes below 0x20 go to the teletype (CR, LF, BS, BEL act).
void WriteText(const Text& text);
void WriteLine(const Text& text);   // WriteText, then CR LF
void ClearScreen();                 // blanks in the current attribute, cursor home

std::int16_t CursorRow();
std::int16_t CursorColumn();
// Both leave the cursor's position and shape as they were.
std::int16_t ReadCellChar(std::int16_t row, std::int16_t column);
std::int16_t ReadCellAttribute(std::int16_t row, std::int16_t column);
// count cells (0 to a text's capacity) from the cursor rightwards written
// again in foreground on background, each keeping its character: the
// characters read back into a text, which is then written as WriteText
// writes it. The cursor moves past them; the current colour stays.
void RecolourCells(std::int16_t count, std::int16_t foreground, std::int16_t background);

void HideCursor();   // sets bit 0x20 of the cursor's start scan line
void ShowCursor();   // clears the start line's bits above 0x1F
void Beep();

// Never waits: key becomes empty when no key is waiting, one byte for an
// ordinary key, two bytes (0, scan code) for an extended key. Filled in
// place, so that the 8086 build copies no text.
void PollKey(Text& key);

// Ends the process with exit status 0, leaving screen and colour; the cursor
// goes to column 1 of row 25, under the screens, in the shape the program
// found, so that the prompt comes below them and has a cursor.
NO_RETURN void EndProgram();
