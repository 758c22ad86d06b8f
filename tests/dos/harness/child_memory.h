// The memory side of a start state: a child's block of exactly the job's
// size, with a marker block of the harness's right after it.
//
// DOS gives a .COM the largest free block, after copying the environment
// into a free block of its own. So the harness takes every free block, then
// splits the largest one into, in order: a small room for that copy, a
// spacer that keeps the room apart from the next block, the child's block
// and the marker, and holds the rest. It frees the room and the child's
// block; with the best-fit strategy the copy goes into the room, the
// smaller of the two, and the program gets the other.
#pragma once

#include <cstdint>

#include "tests/dos/harness/dos_services.h"
#include "tests/dos/harness/far_memory.h"
#include "tests/dos/harness/hooks.h"

namespace ChildMemory {

constexpr std::uint16_t MaxHeldBlocks = 16;
constexpr std::uint16_t SegmentParagraphs = 0x1000;
// Past the child's segment, so that a stack at FFFEh with a block under
// 64 KB writes into the marker, and a little more.
constexpr std::uint16_t MarkerMargin = 0x20;
constexpr std::uint8_t MarkerHigh = 0xC3;
constexpr std::uint16_t EnvironmentOffset = 0x2C;   // in a prefix
// What DOS adds to the copy of the environment: a word and the program's
// path, which is shorter than this.
constexpr std::uint16_t EnvironmentExtra = 2 + 128;

struct Layout {
    std::uint16_t child;          // the segment of the child's block (past its MCB)
    std::uint16_t paragraphs;
    std::uint16_t marker;         // the segment of the marker's block
    std::uint16_t markerParagraphs;
    std::uint16_t held[MaxHeldBlocks];
    std::uint16_t heldCount;
    std::uint16_t strategy;       // the allocation strategy found, to put back
};

inline std::uint16_t MarkerParagraphs(std::uint16_t paragraphs)
{
    const std::uint16_t toSegmentEnd = paragraphs < SegmentParagraphs ? SegmentParagraphs - paragraphs : 0;
    return static_cast<std::uint16_t>(toSegmentEnd + MarkerMargin);
}

// Paragraphs enough for DOS's copy of our environment: its strings up to
// the 0 that ends them, and what DOS adds.
inline std::uint16_t EnvironmentRoom()
{
    const std::uint16_t environment = Far::PeekWord(Dos::CodeSegment(), EnvironmentOffset);
    std::uint16_t length = 0;
    while (length < 0x8000 && Far::PeekWord(environment, length) != 0)
        ++length;
    return static_cast<std::uint16_t>((length + 2 + EnvironmentExtra + 15) / 16);
}

inline bool Hold(Layout& layout, std::uint16_t segment)
{
    if (segment == 0 || layout.heldCount == MaxHeldBlocks)
        return false;
    layout.held[layout.heldCount++] = segment;
    return true;
}

// Takes every free block; the first, the largest, is returned with its size.
inline bool HoldAllFreeMemory(Layout& layout, std::uint16_t& largest)
{
    largest = Dos::LargestFreeBlock();
    for (std::uint16_t size = largest; size != 0; size = Dos::LargestFreeBlock())
        if (!Hold(layout, Dos::Allocate(size)))
            return false;
    return layout.heldCount != 0;
}

inline void CopyMarkerMcb(const Layout& layout)
{
    HookMarkerMcb = static_cast<std::uint16_t>(layout.marker - 1);
    for (std::uint16_t i = 0; i < McbSize; ++i)
        HookMarkerMcbCopy[i] = Far::PeekByte(HookMarkerMcb, i);
}

// False when DOS did not place the blocks as planned.
inline bool Arrange(std::uint16_t paragraphs, Layout& layout)
{
    layout.strategy = Dos::AllocationStrategy();
    Dos::SetAllocationStrategy(Dos::Strategy::BestFit);
    layout.paragraphs = paragraphs;
    layout.markerParagraphs = MarkerParagraphs(paragraphs);
    std::uint16_t largest = 0;
    if (!HoldAllFreeMemory(layout, largest))
        return false;
    const std::uint16_t room = EnvironmentRoom();
    // Room, spacer, child, marker and at least one paragraph left: an MCB each.
    if (room >= paragraphs || largest - room < 5 + 1 + paragraphs + layout.markerParagraphs)
        return false;
    const std::uint16_t roomBlock = layout.held[0];
    if (!Dos::Resize(roomBlock, room))
        return false;
    const std::uint16_t spacer = Dos::Allocate(1);
    layout.child = Dos::Allocate(paragraphs);
    layout.marker = Dos::Allocate(layout.markerParagraphs);
    if (!Hold(layout, Dos::Allocate(Dos::LargestFreeBlock())))
        return false;
    layout.held[0] = spacer;
    if (spacer != roomBlock + room + 1 || layout.child != spacer + 2 ||
        layout.marker != layout.child + paragraphs + 1)
        return false;
    CopyMarkerMcb(layout);
    return Dos::Free(layout.child) && Dos::Free(roomBlock);
}

inline void RestoreStrategy(const Layout& layout)
{
    Dos::SetAllocationStrategy(layout.strategy);
}

inline void FillMarker(const Layout& layout)
{
    Far::FillRegion(layout.marker, layout.markerParagraphs, MarkerHigh);
}

inline bool MarkerIntact(const Layout& layout)
{
    return Far::RegionHoldsPattern(layout.marker, layout.markerParagraphs, MarkerHigh);
}

inline bool MarkerMcbIntact()
{
    for (std::uint16_t i = 0; i < McbSize; ++i)
        if (Far::PeekByte(HookMarkerMcb, i) != HookMarkerMcbCopy[i])
            return false;
    return true;
}

inline void Release(const Layout& layout)
{
    if (layout.marker != 0)
        Dos::Free(layout.marker);
    for (std::uint16_t i = 0; i < layout.heldCount; ++i)
        Dos::Free(layout.held[i]);
    RestoreStrategy(layout);
}

} // namespace ChildMemory
