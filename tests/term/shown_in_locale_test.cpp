// A message's bytes as the host shows them, in a UTF-8 locale and in the C
// locale (ASCII): the expected lines are written out by hand from each
// charset's rules, one case per kind of byte.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "main/shown_in_locale.h"

namespace {

struct Case {
    const char* locale;
    std::string bytes;
    std::string shown;
};

const Case Cases[] = {
    {"C.UTF-8", "COM3=3E8", "COM3=3E8"},
    {"C", "COM3=3E8", "COM3=3E8"},
    {"C.UTF-8", "3E8\xE9", "3E8\\xE9"},                       // E9h alone starts no UTF-8 character
    {"C", "3E8\xE9", "3E8\\xE9"},                             // nor is it ASCII
    {"C.UTF-8", "x\xC3\xA9y", "x\xC3\xA9y"},                  // e acute, two bytes of one character
    {"C", "x\xC3\xA9y", "x\\xC3\\xA9y"},
    {"C.UTF-8", "\xE2\x95\x90", "\xE2\x95\x90"},              // a double line, three bytes
    {"C.UTF-8", "\xC3", "\\xC3"},                             // cut short at the end
    {"C.UTF-8", "\xC3x", "\\xC3x"},                           // cut short by the next byte, which stays
    {"C.UTF-8", "\xC2\x85", "\\xC2\\x85"},                    // a C1 control: not printable
    {"C.UTF-8", "\xED\xA0\x80", "\\xED\\xA0\\x80"},           // a surrogate's encoding is none
    {"C.UTF-8", "\xC1\x81", "\\xC1\\x81"},                    // an overlong A
    {"C.UTF-8", "\xFF\xFE", "\\xFF\\xFE"},
    {"C.UTF-8", std::string("a\x01\x1B\x7F\0b", 6), "a^A^[^?^@b"},   // controls in caret form
    {"C", std::string("\x1F\x7F", 2), "^_^?"},
    {"C", "~ \\^", "~ \\^"},                                   // printable ASCII as it is
};

TEST(ShownInLocale, EveryKindOfByte)
{
    for (const Case& c : Cases) {
        ASSERT_NE(std::setlocale(LC_CTYPE, c.locale), nullptr) << c.locale;
        std::string shown(c.bytes.size() * ShownBytesPerByte, '?');
        const std::size_t length = ShowInLocale(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                                c.bytes.size(), shown.data());
        shown.resize(length);
        EXPECT_EQ(shown, c.shown) << "in " << c.locale;
    }
    std::setlocale(LC_CTYPE, "C");
}

// The most a byte becomes is four (\xNN), so a line of bytes none of which is
// text fills its buffer exactly.
TEST(ShownInLocale, FourBytesAtMostPerByte)
{
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    const std::string bytes(255, '\x80');
    std::string shown(bytes.size() * ShownBytesPerByte + 1, '#');
    const std::size_t length = ShowInLocale(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                            shown.data());
    EXPECT_EQ(length, bytes.size() * 4);
    EXPECT_EQ(shown.back(), '#');
    std::setlocale(LC_CTYPE, "C");
}

} // namespace
