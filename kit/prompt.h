// Single-key prompts. Both throw away keys typed ahead, wait for a fresh key
// and end the program on Esc or Ctrl-C; neither draws, echoes or moves the
// cursor.
#pragma once

#include <cstdint>

#include "base/text.h"

// The key read by the latest ChooseKey: one byte, or 0 and a scan code.
extern Text LastKey;

void WaitForKey();

// The 1-based position of the key's first occurrence in choices, or 0.
// Bytes compare exactly; an extended key matches only its own byte pair.
std::int16_t ChooseKey(const Text& choices);
