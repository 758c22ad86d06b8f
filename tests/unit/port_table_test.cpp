// The serial-port table: byte-wise reads, standard addresses, slot fills.
#include <gtest/gtest.h>

#include <array>

#include "ports/bda_host.h"
#include "ports/port_table.h"

namespace {

using Bytes = std::array<std::uint8_t, 8>;

void SetTable(const Bytes& bytes) { HostPortTable = bytes; }

Bytes Table() { return HostPortTable; }

} // namespace

TEST(ReadPortTable, TakesEachSlotBitForBit)
{
    struct Case { Bytes bytes; std::array<std::int16_t, 4> slots; };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}},
        {{0xF8, 0x03, 0xF8, 0x02, 0, 0, 0, 0}, {1016, 760, 0, 0}},
        {{0xFF, 0xFF, 0x00, 0x80, 0x34, 0x12, 0x01, 0x00}, {-1, -32768, 0x1234, 1}},
    };
    for (const Case& c : cases) {
        SetTable(c.bytes);
        std::int16_t portAddress[5] = {99, 99, 99, 99, 99};
        ReadPortTable(portAddress);
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(portAddress[k], c.slots[k - 1]) << "slot " << k;
        EXPECT_EQ(Table(), c.bytes) << "reading writes nothing";
    }
}

TEST(StandardAddress, IsTheConventionalAddressOfEachSlot)
{
    EXPECT_EQ(StandardAddress(1), MakeText("3F8"));
    EXPECT_EQ(StandardAddress(2), MakeText("2F8"));
    EXPECT_EQ(StandardAddress(3), MakeText("3E8"));
    EXPECT_EQ(StandardAddress(4), MakeText("2E8"));
    EXPECT_EQ(StandardAddress(0).length, 0);
    EXPECT_EQ(StandardAddress(5).length, 0);
}

TEST(FillSlot, WritesOnlyItsOwnTwoBytesLowFirst)
{
    struct Case { int slot; Bytes before; Bytes after; };
    const Case cases[] = {
        {1, {0, 0, 0, 0, 0, 0, 0, 0}, {0xF8, 0x03, 0, 0, 0, 0, 0, 0}},
        {2, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 0xF8, 0x02, 5, 6, 7, 8}},
        {3, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0xE8, 0x03, 0, 0}},
        {4, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0xE8, 0x02}},
        {2, {0, 0, 0x34, 0x12, 0, 0, 0, 0}, {0, 0, 0xF8, 0x02, 0, 0, 0, 0}},   // overwrites
        {0, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {5, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {-1, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SetTable(c.before);
        FillSlot(static_cast<std::int16_t>(c.slot));
        EXPECT_EQ(Table(), c.after) << "slot " << c.slot;
    }
}

TEST(FillSlot, TheNextReadShowsTheStandardAddress)
{
    for (int k = 1; k <= 4; ++k) {
        SetTable({0x11, 0x01, 0x22, 0x02, 0x33, 0x03, 0x44, 0x04});
        FillSlot(static_cast<std::int16_t>(k));
        std::int16_t portAddress[5] = {};
        ReadPortTable(portAddress);
        const std::int16_t standard[5] = {0, 0x3F8, 0x2F8, 0x3E8, 0x2E8};
        const std::int16_t others[5] = {0, 0x111, 0x222, 0x333, 0x444};
        for (int j = 1; j <= 4; ++j)
            EXPECT_EQ(portAddress[j], j == k ? standard[j] : others[j]) << "filled " << k << ", slot " << j;
    }
}

TEST(PokeWord, WritesLowByteThenHighByte)
{
    SetTable({0, 0, 0, 0, 0, 0, 0, 0});
    PokeWord(6, 0x7FFF);
    EXPECT_EQ(Table(), (Bytes{0, 0, 0, 0, 0, 0, 0xFF, 0x7F}));
}

// The order of the byte accesses, which the table's end state cannot show: a
// BIOS or resident program may look at the table between any two of them.
TEST(TableAccessOrder, FillSlotWritesTheLowByteAndThenTheHighOne)
{
    struct Case { int slot; std::uint16_t offset; std::uint8_t low, high; };
    const Case cases[] = {{1, 0, 0xF8, 0x03}, {2, 2, 0xF8, 0x02}, {3, 4, 0xE8, 0x03}, {4, 6, 0xE8, 0x02}};
    for (const Case& c : cases) {
        SetTable({0, 0, 0, 0, 0, 0, 0, 0});
        ClearTableAccesses();
        FillSlot(static_cast<std::int16_t>(c.slot));
        ASSERT_EQ(HostAccessCount, 2u) << "slot " << c.slot;
        Bytes between{};
        between[c.offset] = c.low;
        const TableAccess& first = HostAccesses[0];
        const TableAccess& second = HostAccesses[1];
        EXPECT_TRUE(first.write && first.offset == c.offset && first.value == c.low) << "slot " << c.slot;
        EXPECT_EQ(first.table, between) << "slot " << c.slot << " between its two writes";
        EXPECT_TRUE(second.write && second.offset == c.offset + 1 && second.value == c.high) << "slot " << c.slot;
    }
}

// Outside 1 to 4 nothing is read or written at all, not even past the
// table's eight bytes, where its end state could not show it.
TEST(TableAccessOrder, FillSlotOutsideOneToFourMakesNoAccess)
{
    for (int slot : {0, 5, -1, 6, 0x7FFF, -0x8000}) {
        ClearTableAccesses();
        FillSlot(static_cast<std::int16_t>(slot));
        EXPECT_EQ(HostAccessCount, 0u) << "slot " << slot;
    }
}

TEST(TableAccessOrder, ReadPortTableReadsOffsetsZeroToSevenOnceEachAndWritesNothing)
{
    SetTable({0xF8, 0x03, 0xF8, 0x02, 0, 0, 0, 0});
    ClearTableAccesses();
    std::int16_t portAddress[5] = {};
    ReadPortTable(portAddress);
    ASSERT_EQ(HostAccessCount, 8u);
    for (std::uint16_t i = 0; i < 8; ++i) {
        EXPECT_FALSE(HostAccesses[i].write) << "access " << i;
        EXPECT_EQ(HostAccesses[i].offset, i) << "access " << i;
    }
}

// The command line passes any word: from 8000 up the value is negative as
// a 16-bit integer, and a signed division by 256 would give the wrong high
// byte (FF for 80FF, 00 for FF00).
TEST(PokeWord, TheHighByteIsTheUpperByteAboveSevenFFF)
{
    struct Case { std::uint16_t word; std::uint8_t low, high; };
    const Case cases[] = {
        {0x8000, 0x00, 0x80}, {0x80FF, 0xFF, 0x80}, {0xFF00, 0x00, 0xFF},
        {0xFFFF, 0xFF, 0xFF}, {0xFF01, 0x01, 0xFF}, {0x8001, 0x01, 0x80},
    };
    for (const Case& c : cases) {
        SetTable({1, 2, 3, 4, 5, 6, 7, 8});
        PokeWord(2, static_cast<std::int16_t>(c.word));
        EXPECT_EQ(Table(), (Bytes{1, 2, c.low, c.high, 5, 6, 7, 8})) << std::hex << c.word;
    }
}

TEST(HostTable, StartsAsAPcWithComOneAndTwo)
{
    SetTable({0, 0, 0, 0, 0, 0, 0, 0});
    ResetHostPortTable();
    EXPECT_EQ(Table(), (Bytes{0xF8, 0x03, 0xF8, 0x02, 0, 0, 0, 0}));
}
