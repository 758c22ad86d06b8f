// Each character of the locale's charset is looked at whole: a UTF-8 é is
// two bytes of one printable character, byte E9h alone starts none.
#include "main/shown_in_locale.h"

#include <cwchar>
#include <cwctype>

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// How many bytes from here make one printable character of the locale; 0
// when they make none (an invalid or cut-short sequence, or a character
// such as a C1 control that is not printable).
std::size_t PrintableLength(const unsigned char* bytes, std::size_t left)
{
    std::mbstate_t state{};
    wchar_t character;
    const std::size_t used = std::mbrtowc(&character, reinterpret_cast<const char*>(bytes), left, &state);
    if (used == 0 || used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2))
        return 0;
    return std::iswprint(static_cast<wint_t>(character)) ? used : 0;
}

} // namespace

std::size_t ShowInLocale(const unsigned char* bytes, std::size_t length, char* shown)
{
    std::size_t out = 0;
    for (std::size_t i = 0; i < length;) {
        const unsigned char byte = bytes[i];
        if (IsControl(byte)) {
            shown[out++] = '^';
            shown[out++] = static_cast<char>(byte ^ 0x40);
            ++i;
            continue;
        }
        const std::size_t printable = PrintableLength(bytes + i, length - i);
        if (printable == 0) {
            shown[out++] = '\\';
            shown[out++] = 'x';
            shown[out++] = HexDigits[byte >> 4];
            shown[out++] = HexDigits[byte & 0x0F];
            ++i;
            continue;
        }
        for (std::size_t k = 0; k < printable; ++k)
            shown[out++] = static_cast<char>(bytes[i++]);
    }
    return out;
}
