// What only the PC console has: the look at the screen and the keyboard the
// program finds, before the full-screen program draws anything.
#pragma once

// Null when the full-screen program can run here: an 80-column text mode
// and standard input from the keyboard. Otherwise the line that says why
// not, for standard error after the program's name; nothing has been touched then. Keeps the active
// page and the cursor shape found, which every later call uses.
const char* StartConsole();
