// The command tail: the text after the program's name, as DOS hands it to
// a program in the program segment prefix (from offset 80h, a length byte
// and then the text, which ends at a CR), or as the host joins its
// arguments.
#pragma once

#include <cstdint>

const std::uint16_t PrefixTailOffset = 0x80;
const std::uint16_t PrefixTailSize = 128;

// The tail's bytes where they lie, not copied.
struct CommandTail {
    const unsigned char* bytes;
    std::uint16_t length;
};

// The text in the prefix's 128 bytes from the length byte on: at most as
// many bytes as the length byte says and as the 127 after it hold, up to
// the first CR. Any bytes at all are taken.
CommandTail TailInPrefix(const unsigned char prefixTail[PrefixTailSize]);

// False for a tail of nothing but blanks and tabs: the full-screen program.
bool HasArguments(const CommandTail& tail);
