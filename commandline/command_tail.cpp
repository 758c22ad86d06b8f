// Finding the command tail in the program segment prefix's bytes.
#include "commandline/command_tail.h"

namespace {
const unsigned char CarriageReturn = 0x0D;
}

CommandTail TailInPrefix(const unsigned char prefixTail[PrefixTailSize])
{
    // A length byte past the 127 bytes that follow it comes from a careless
    // parent; the tail still ends where the prefix does.
    std::uint16_t most = prefixTail[0];
    if (most > PrefixTailSize - 1)
        most = PrefixTailSize - 1;
    CommandTail tail;
    tail.bytes = prefixTail + 1;
    tail.length = 0;
    while (tail.length < most && tail.bytes[tail.length] != CarriageReturn)
        ++tail.length;
    return tail;
}

bool HasArguments(const CommandTail& tail)
{
    const unsigned char* const end = tail.bytes + tail.length;
    for (const unsigned char* next = tail.bytes; next != end; ++next)
        if (*next != ' ' && *next != '\t')
            return true;
    return false;
}
