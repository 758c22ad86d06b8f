// A script of console operations, one a line, performed through console.h.
// The same script runs on the PC console in DOSBox (CONCHECK.COM) and on
// the emulated screen (comtab_console_script), and both screens must then
// agree: this is how the PC console's edges are checked, the last column
// and the last row, where the teletype wraps and scrolls, which the
// program's own screens never reach. Both DOS compilers build this file.
//
//   clear                ClearScreen; a script starts with it, since the
//                        screen before it is not known
//   colour F B           SetTextColour(F, B), decimal
//   move R C             MoveCursor(R, C), row 1 to 25, column 1 to 80
//   text HH HH*N ...     WriteText of those bytes, in hex, any byte; HH*N
//                        is N (decimal) of HH; at most 255 bytes
//   line HH ...          WriteLine of those bytes
//   char R C             ReadCellChar(R, C), kept for print
//   attr R C             ReadCellAttribute(R, C), kept for print
//   row                  CursorRow(), kept for print
//   column               CursorColumn(), kept for print
//   print R C            MoveCursor(R, C), then WriteText of the values kept
//                        so far, in order, each as two hex digits (four when
//                        it is not 0 to FFh), a blank between; then forgets
//                        them (at most 24 are kept)
//   recolour N F B       RecolourCells(N, F, B), decimal, N at most 255
//   hide-cursor          HideCursor()
//   show-cursor          ShowCursor()
//   beep                 Beep()
//
// Words are apart by blanks or tabs; lines end in LF or CR LF; an empty
// line does nothing.
#pragma once

#include <cstdint>

// Told of each char and attr read, with the cell and the value the console
// gave: the DOS driver holds it to the BIOS's own read of the cell.
typedef void (*CellReadCheck)(std::int16_t row, std::int16_t column, bool attribute, std::int16_t value);

// With perform false, only reads the script. Gives 0 when every line is an
// operation as above (and, with perform, has been performed in order), else
// the number of the first line that is not, counted from 1; a script
// without lines, or whose first operation is not clear, gives 1. check,
// when not null, is called after each cell read performed.
std::uint16_t RunConsoleScript(const char* text, std::uint16_t length, bool perform, CellReadCheck check = 0);
