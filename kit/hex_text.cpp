// Upper-case hex of a slot value, for the survey and the listing alike.
#include "kit/hex_text.h"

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
