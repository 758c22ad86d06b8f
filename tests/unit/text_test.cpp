// The fixed-capacity text: appends, the cut at capacity, raw bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/hex_text.h"
#include "base/text.h"

TEST(Text, GrowsByAppendAndComparesByBytes)
{
    Text text = MakeText("COM");
    Append(text, static_cast<unsigned char>('1'));
    Append(text, MakeText(" ok"));
    EXPECT_EQ(text, MakeText("COM1 ok"));
    EXPECT_FALSE(text == MakeText("COM1 ok!"));
}

TEST(Text, KeepsCodePage437BytesAndZeroBytesAsTheyAre)
{
    LocalText text;
    Append(text, static_cast<unsigned char>(0));
    Append(text, static_cast<unsigned char>(0xFE));
    ASSERT_EQ(text.length, 2);
    EXPECT_EQ(text.bytes[0], 0);
    EXPECT_EQ(text.bytes[1], 0xFE);
}

TEST(Text, IsCutAtItsCapacity)
{
    LocalText text;
    for (int i = 0; i < 300; ++i)
        Append(text, static_cast<unsigned char>('a' + i % 26));
    EXPECT_EQ(text.length, Text::Capacity);
    EXPECT_EQ(text.bytes[Text::Capacity - 1], 'a' + (Text::Capacity - 1) % 26);
    Append(text, MakeText("more"));
    EXPECT_EQ(text.length, Text::Capacity);
}

// The block forms against the rule they must keep: byte by byte, each byte
// taken while the text is short of its capacity, the rest cut. Every start
// length around the capacity, every tail length from 0 to 256.
namespace {

const int StartLengths[] = {0, 1, 2, 127, 200, 253, 254, 255};

Text Filled(int length)
{
    LocalText text;
    for (int i = 0; i < length; ++i)
        text.bytes[i] = static_cast<unsigned char>('a' + i % 26);
    text.length = static_cast<std::uint16_t>(length);
    return text;
}

// The bytes of a tail: none of them 0, so that a literal holds them all.
std::vector<unsigned char> Tail(int length)
{
    std::vector<unsigned char> tail;
    for (int i = 0; i < length; ++i)
        tail.push_back(static_cast<unsigned char>(0x80 + i % 127 + 1));
    return tail;
}

Text ByteByByte(Text text, const std::vector<unsigned char>& tail)
{
    for (unsigned char byte : tail)
        if (text.length < Text::Capacity)
            text.bytes[text.length++] = byte;
    return text;
}

void ExpectSame(const Text& got, const Text& expected, const char* form, int start, int tail)
{
    ASSERT_EQ(got.length, expected.length) << form << ": start " << start << ", tail " << tail;
    EXPECT_TRUE(got == expected) << form << ": start " << start << ", tail " << tail;
}

} // namespace

TEST(TextBlocks, AppendBytesKeepsTheByteByByteRule)
{
    for (int start : StartLengths)
        for (int length = 0; length <= 256; ++length) {
            const std::vector<unsigned char> tail = Tail(length);
            unsigned char source[257] = {};
            std::copy(tail.begin(), tail.end(), source);
            Text text = Filled(start);
            AppendBytes(text, source, static_cast<std::uint16_t>(length));
            ExpectSame(text, ByteByByte(Filled(start), tail), "AppendBytes", start, length);
        }
}

TEST(TextBlocks, AppendOfALiteralKeepsTheByteByByteRule)
{
    for (int start : StartLengths)
        for (int length = 0; length <= 256; ++length) {
            const std::vector<unsigned char> tail = Tail(length);
            std::string literal(tail.begin(), tail.end());
            Text text = Filled(start);
            Append(text, literal.c_str());
            ExpectSame(text, ByteByByte(Filled(start), tail), "Append(literal)", start, length);
            if (start == 0) {
                ExpectSame(MakeText(literal.c_str()), ByteByByte(Filled(0), tail), "MakeText", start, length);
                Text assigned = Filled(100);
                Assign(assigned, literal.c_str());
                ExpectSame(assigned, ByteByByte(Filled(0), tail), "Assign", start, length);
            }
        }
}

TEST(TextBlocks, AppendOfATextKeepsTheByteByByteRule)
{
    for (int start : StartLengths)
        for (int length = 0; length <= Text::Capacity; ++length) {
            const std::vector<unsigned char> tail = Tail(length);
            Text tailText = ByteByByte(Filled(0), tail);
            Text text = Filled(start);
            Append(text, tailText);
            ExpectSame(text, ByteByByte(Filled(start), tail), "Append(text)", start, length);
        }
}

TEST(TextBlocks, AppendingATextToItselfDoublesWhatFits)
{
    for (int start : StartLengths) {
        Text text = Filled(start);
        Append(text, text);
        const Text original = Filled(start);
        ExpectSame(text, ByteByByte(original, std::vector<unsigned char>(original.bytes, original.bytes + start)),
                   "Append(text, itself)", start, start);
    }
}

TEST(TextBlocks, AppendRunKeepsTheByteByByteRule)
{
    for (int start : StartLengths)
        for (int length = 0; length <= 256; ++length) {
            Text text = Filled(start);
            AppendRun(text, 0xCD, static_cast<std::uint16_t>(length));
            ExpectSame(text, ByteByByte(Filled(start), std::vector<unsigned char>(length, 0xCD)), "AppendRun",
                       start, length);
        }
}

// Upper-case hex without leading zeros, one digit at least: the expected
// texts as a person writes the numbers, the top bit's as unsigned.
TEST(HexText, AppendHexAddressDropsLeadingZerosOnly)
{
    struct Case { std::uint16_t value; const char* hex; };
    const Case cases[] = {
        {0x0000, "0"}, {0x0008, "8"}, {0x000F, "F"}, {0x0010, "10"}, {0x0080, "80"},
        {0x00A0, "A0"}, {0x0100, "100"}, {0x02E8, "2E8"}, {0x03F8, "3F8"}, {0x0F00, "F00"},
        {0x1000, "1000"}, {0x8000, "8000"}, {0xABCD, "ABCD"}, {0xFFF8, "FFF8"}, {0xFFFF, "FFFF"},
    };
    for (const Case& c : cases) {
        LocalText text;
        Append(text, "x");
        AppendHexAddress(text, static_cast<std::int16_t>(c.value));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.bytes), text.length), std::string("x") + c.hex)
            << "value " << c.value;
    }
}

// The first 0 of what is appended becomes the digit, and nothing else does:
// not a later 0, not a 0 the text held before, not a 0 cut off at the
// capacity. The expected texts are written out by hand.
TEST(HexText, AppendWithDigitReplacesOnlyTheAppendedFirstZero)
{
    struct Case { const char* before; const char* literal; std::int16_t digit; const char* after; };
    const Case cases[] = {
        {"", "COM0", 3, "COM3"},
        {"", " 0", 1, " 1"},
        {"", "0", 9, "9"},
        {"", "0 at start", 4, "4 at start"},
        {"", " (was 0)", 2, " (was 2)"},
        {"", "00", 5, "50"},
        {"", "a0b0c0", 7, "a7b0c0"},
        {"", "no digit", 6, "no digit"},
        {"", "", 6, ""},
        {"x0", "", 6, "x0"},
        {"x0", "y", 6, "x0y"},
        {"x0", "y0", 6, "x0y6"},
        {"00", "0", 8, "008"},
    };
    for (const Case& c : cases) {
        LocalText text;
        Append(text, c.before);
        AppendWithDigit(text, c.literal, c.digit);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.bytes), text.length), c.after)
            << "before \"" << c.before << "\", literal \"" << c.literal << "\"";
    }
}

TEST(HexText, AppendWithDigitLeavesAZeroCutAtTheCapacity)
{
    LocalText text;
    AppendRun(text, '0', Text::Capacity - 2);
    AppendWithDigit(text, "ab0", 1);
    ASSERT_EQ(text.length, Text::Capacity);
    EXPECT_EQ(text.bytes[Text::Capacity - 2], 'a');
    EXPECT_EQ(text.bytes[Text::Capacity - 1], 'b');
    EXPECT_EQ(std::count(text.bytes, text.bytes + Text::Capacity, '0'), Text::Capacity - 2);

    LocalText full;
    AppendRun(full, '0', Text::Capacity);
    AppendWithDigit(full, "0", 1);
    EXPECT_EQ(std::count(full.bytes, full.bytes + Text::Capacity, '0'), Text::Capacity);
}

// Every byte, against the C library's idea of a hex digit and its value:
// the ranges' ends ('/', ':', '@', 'G', '`', 'g') and the bytes whose bit 5
// alone makes them a letter's other case are all among them.
TEST(HexText, HexDigitValueOfEveryByte)
{
    for (int byte = 0; byte < 256; ++byte) {
        const char digit[] = {static_cast<char>(byte), 0};
        const int expected = byte != 0 && std::isxdigit(byte) ? static_cast<int>(std::strtol(digit, nullptr, 16)) : -1;
        EXPECT_EQ(HexDigitValue(static_cast<unsigned char>(byte)), expected) << "byte " << byte;
    }
}
