// Addresses as the program shows them: upper-case hex digits of the word
// taken as unsigned, without leading zeros or prefix (0x3F8 is "3F8"); and
// the digits as the command line and the standard addresses give them.
#pragma once

#include <cstdint>

#include "base/text.h"

void AppendHexAddress(Text& text, std::int16_t value);

// Appends literal with its first digit 0 made digit (0 to 9): the one place
// a listing's or a message's number goes ("COM0 ", " (was 0)").
void AppendWithDigit(Text& text, const char* literal, std::int16_t digit);

// 0 to 15 for a hex digit in either case, -1 for any other byte.
std::int16_t HexDigitValue(unsigned char byte);
