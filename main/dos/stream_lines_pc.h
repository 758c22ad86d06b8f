// What DOS answered to the stream lines: the host build learns the same of
// its standard output from the C library.
#pragma once

// True once a line to standard output was refused or cut short.
extern bool StandardOutputFailed;
