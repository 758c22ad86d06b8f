// What only the PC console has: the look at the screen and the keyboard the
// program finds, before the full-screen program draws anything.
#pragma once

// Null when the full-screen program can run here: an 80-column text mode
// and standard input from the keyboard. Otherwise the line that says why
// not, for standard error after the program's name; nothing has been touched then. Keeps the active
// page and the cursor shape found, which every later call uses.
const char* StartConsole();

// The blanks a clear still owes the page, written now, in runs. A clear on
// a colour card writes no cell at once: it owes its blanks to every cell
// that is not blank already, so that what is drawn next is not first
// blanked; the console writes those still owed before the teletype, which
// may scroll, and before anyone looks (a key wait, a bell, the end). Cell
// reads answer as if they were written. A check that reads the page
// through the BIOS calls this first.
void WritePendingBlanks();
