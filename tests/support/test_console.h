// The test backend: the emulated screen, scripted keys, and an EndProgram
// that hands control back to the test instead of ending the process.
#pragma once

#include <string>
#include <vector>

#include "tests/support/key_script.h"

enum class RunOutcome { Returned, Ended, KeysRanOut };

// Polls that find nothing after the script's last key before the run is
// stopped as KeysRanOut.
constexpr int IdlePollLimit = 1000;

// Resets the screen and the table store, then serves keys from the script.
void StartTestRun(const std::vector<ScriptedKey>& keys);

// Runs body until it returns, calls EndProgram, or the script runs out.
RunOutcome RunUntilEnd(void (*body)());

// How many of the script's keys the program has taken.
std::size_t KeysUsed();
