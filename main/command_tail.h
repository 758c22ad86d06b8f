// The command tail as DOS hands it to a program: 128 bytes at offset 80h
// of the program segment prefix, a length byte and then the text, which
// ends at a CR.
#pragma once

#include <cstdint>

#include "kit/text.h"

const std::uint16_t PrefixTailOffset = 0x80;
const std::uint16_t PrefixTailSize = 128;

// The text of the tail: at most as many bytes as the length byte says and
// as the 127 after it hold, up to the first CR. Any bytes at all are taken.
void TakeCommandTail(const unsigned char prefixTail[PrefixTailSize], Text& tail);

// False for a tail of nothing but blanks and tabs: the full-screen program.
bool HasArguments(const Text& tail);
