// Upper-case hex of a slot value, for the survey and the listing alike, a
// number's digit in its text, and the value of one hex digit.
#include "base/hex_text.h"

void AppendHexAddress(Text& text, std::int16_t value)
{
    const std::uint16_t word = static_cast<std::uint16_t>(value);
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
        const unsigned digit = (word >> shift) & 15;
        if (digit != 0 || started || shift == 0) {
            Append(text, static_cast<unsigned char>(digit < 10 ? '0' + digit : 'A' + digit - 10));
            started = true;
        }
    }
}

void AppendWithDigit(Text& text, const char* literal, std::int16_t digit)
{
    std::uint16_t place = text.length;
    Append(text, literal);
    while (place < text.length && text.bytes[place] != '0')
        ++place;
    if (place < text.length)
        text.bytes[place] = static_cast<unsigned char>('0' + digit);
}

std::int16_t HexDigitValue(unsigned char byte)
{
    if (byte >= '0' && byte <= '9')
        return static_cast<std::int16_t>(byte - '0');
    // Bit 5 tells a letter's cases apart.
    byte = static_cast<unsigned char>(byte | 0x20);
    if (byte >= 'a' && byte <= 'f')
        return static_cast<std::int16_t>(byte - 'a' + 10);
    return -1;
}
