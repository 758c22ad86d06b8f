// The fixed-capacity text: appends, the cut at capacity, raw bytes.
#include <gtest/gtest.h>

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
