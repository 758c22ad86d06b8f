// Upper-case hex of a slot value, for the survey and the listing alike, a
// number's digit in its text, and the value of one hex digit.
#include "base/hex_text.h"

void AppendHexAddress(Text& text, std::int16_t value)
{
    const std::uint16_t word = static_cast<std::uint16_t>(value);
    // Past the leading zeros first, all but the last digit's, so that the
    // digits are then written without a note of whether one has been.
    // A byte, which the 8086 build keeps in CL, where its shifts want it;
    // the last digit's shift is 0, where the loop ends.
    std::uint8_t shift = 12;
    while (shift != 0 && (word >> shift) == 0)
        shift = static_cast<std::uint8_t>(shift - 4);
    for (;;) {
        unsigned char digit = static_cast<unsigned char>('0' + ((word >> shift) & 15));
        if (digit > '9')
            digit = static_cast<unsigned char>(digit + ('A' - '9' - 1));
        Append(text, digit);
        if (shift == 0)
            return;
        shift = static_cast<std::uint8_t>(shift - 4);
    }
}

void AppendWithDigit(Text& text, const char* literal, std::int16_t digit)
{
    unsigned char* const start = text.bytes + text.length;
    const unsigned char mark = static_cast<unsigned char>('0' + digit);
    Append(text, literal);
    unsigned char* const end = text.bytes + text.length;
    if (end == start)
        return;
    // Found by the string scan, a byte at a time; where no 0 was found the
    // place is the last byte, which is then no 0 and is left as it is.
    unsigned char* const place = end - 1 - BytesPastFirst(start, '0', static_cast<std::uint16_t>(end - start));
    if (*place == '0')
        *place = mark;
}

std::int16_t HexDigitValue(unsigned char byte)
{
    // Each range by one unsigned compare of the byte moved down to its
    // start, which then is the value.
    unsigned char value = static_cast<unsigned char>(byte - '0');
    if (value <= 9)
        return value;
    // Bit 5 tells a letter's cases apart.
    value = static_cast<unsigned char>((byte | 0x20) - 'a');
    if (value <= 'f' - 'a')
        return static_cast<std::int16_t>(value + 10);
    return -1;
}
