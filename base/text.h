// The fixed-capacity byte string that carries every text of the program.
//
// No heap: the same code is compiled freestanding for DOS. Bytes are stored
// as they are (code page 437 on the PC), with no terminator and no encoding.
// Capacity is 255 bytes; anything that would grow a text past that is cut at
// the capacity, silently, the way a fixed-length BASIC string would be.
#pragma once

#include <cstdint>

#include "base/compiler.h"

// No constructor, so that a text at module level costs no start-up code:
// like every static object it is zeroed before the program runs (.bss),
// hence empty, unless it is UNZEROED (base/compiler.h), which every use
// assigns before it reads. A text made inside a function is a LocalText.
// An enum rather than constexpr, which Open Watcom lacks.
struct Text {
    enum { Capacity = 255 };
    std::uint16_t length;
    unsigned char bytes[Capacity];
};

// A Text on the stack, empty when made. Not Text(): Open Watcom leaves a
// value-initialised plain struct as it was.
struct LocalText : Text {
    LocalText() { length = 0; }
};

// The program's own code empties a text in place (text.length = 0): wpp
// calls Clear rather than expanding it, and the call costs the 8086 build
// as much as the store, and Clear's body besides.
inline void Clear(Text& text) { text.length = 0; }

inline void Append(Text& text, unsigned char byte)
{
    // The byte first, then the length counted up where it lies: the 8086
    // build then keeps no second copy of the length.
    if (text.length < Text::Capacity) {
        text.bytes[text.length] = byte;
        ++text.length;
    }
}

// Every way of growing a text but the single byte goes through these two:
// the capacity is checked once for the whole block, which is then moved
// at once, as much of it as fits.
NOT_INLINED inline void AppendBytes(Text& text, const void* source, std::uint16_t count)
{
    // The length set before the move, which then needs nothing of text but
    // where it ends: that spares the 8086 build a frame.
    unsigned char* const end = text.bytes + text.length;
    const std::uint16_t room = static_cast<std::uint16_t>(Text::Capacity - text.length);
    if (count > room)
        count = room;
    text.length = static_cast<std::uint16_t>(text.length + count);
    CopyBytes(end, source, count);
}

// count copies of one byte: blanks, a border's fill.
inline void AppendRun(Text& text, unsigned char byte, std::uint16_t count)
{
    unsigned char* const end = text.bytes + text.length;
    const std::uint16_t room = static_cast<std::uint16_t>(Text::Capacity - text.length);
    if (count > room)
        count = room;
    text.length = static_cast<std::uint16_t>(text.length + count);
    FillBytes(end, byte, count);
}

inline void Append(Text& text, const Text& tail) { AppendBytes(text, tail.bytes, tail.length); }

// A literal is taken up to its terminating zero; use Append(text, byte) for
// a text that must hold byte 0.
inline void Append(Text& text, const char* literal) { AppendBytes(text, literal, LiteralLength(literal)); }

inline void Assign(Text& text, const char* literal)
{
    // Not Clear(text): wpp would call it.
    text.length = 0;
    Append(text, literal);
}

inline Text MakeText(const char* literal)
{
    LocalText text;
    Append(text, literal);
    return text;
}

inline bool operator==(const Text& a, const Text& b)
{
    if (a.length != b.length)
        return false;
    for (std::uint16_t i = 0; i < a.length; ++i)
        if (a.bytes[i] != b.bytes[i])
            return false;
    return true;
}
