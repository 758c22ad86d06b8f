// What the terminal's terminfo entry says of it, for the choices made at
// start: whether the program can draw there at all, and how many colours.
#pragma once

struct TerminalEntry {
    bool known;         // terminfo has an entry for TERM
    bool addressable;   // the entry has cursor addressing (cup); true when not known
    int colours;        // the entry's `colors`; -1 when it names none or is not known
};

// Reads the entry that TERM names. A TERM that terminfo does not know, or no
// TERM at all, gives an entry that is not known: such a terminal is driven
// as an xterm-like one, as far as it goes.
TerminalEntry ReadTerminalEntry();
