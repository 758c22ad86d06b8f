// Start-up of the terminal backend, for the host program's entry.
#pragma once

// Takes the controlling terminal for the run and readies the emulated screen.
// On failure (no controlling terminal, a terminal smaller than 80x24) prints
// why on stderr and returns false, with the terminal left as it was.
bool StartTerminalConsole();
