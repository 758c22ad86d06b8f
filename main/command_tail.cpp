// Reading the command tail out of the program segment prefix's bytes.
#include "main/command_tail.h"

namespace {
const unsigned char CarriageReturn = 0x0D;
}

void TakeCommandTail(const unsigned char prefixTail[PrefixTailSize], Text& tail)
{
    Clear(tail);
    // A length byte past the 127 bytes that follow it comes from a careless
    // parent; the tail still ends where the prefix does.
    std::uint16_t length = prefixTail[0];
    if (length > PrefixTailSize - 1)
        length = PrefixTailSize - 1;
    for (std::uint16_t i = 1; i <= length && prefixTail[i] != CarriageReturn; ++i)
        Append(tail, prefixTail[i]);
}

bool HasArguments(const Text& tail)
{
    for (std::uint16_t i = 0; i < tail.length; ++i)
        if (tail.bytes[i] != ' ' && tail.bytes[i] != '\t')
            return true;
    return false;
}
