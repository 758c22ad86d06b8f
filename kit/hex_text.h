// Addresses as the program shows them: upper-case hex digits of the word
// taken as unsigned, without leading zeros or prefix (0x3F8 is "3F8").
#pragma once

#include <cstdint>

#include "kit/text.h"

void AppendHexAddress(Text& text, std::int16_t value);
