// The log of the child's INT 10h calls: its block of memory, set up before
// the run, and the second file the harness writes after it (CALLS.BIN),
// the calls in order, as the video hook logged them, split into segments,
// one for each key wait reached (the calls that drew what that wait shows)
// and one more for the calls after the last key, if any. All fields
// little-endian, no padding:
//
//   0   4 bytes  "CTV1"
//   4   4 bytes  INT 10h calls the child made
//   8   2 bytes  of those, the calls logged: the first ones, up to the
//                capacity; fewer than made means the log overflowed
//   10  2 bytes  the capacity (0: DOS had no block for the log)
//   12  2 bytes  segments, n (at least 1: the first starts at call 0)
//   14  2n bytes each segment's first call, by its number among all calls
//                from 0 (the low word; a segment at or past the logged
//                calls has none of its calls logged)
//   ... 8 bytes  for each logged call, AX, BX, CX and DX as the child passed
//                them (AL before AH, and so on)
//
// A segment starts at the first INT 10h call after a key was taken, so
// that keys taken one after another (an extended key's two bytes,
// type-ahead thrown away) start one segment between them.
#pragma once

#include <cstdint>

#include "tests/dos/harness/dos_services.h"
#include "tests/dos/harness/hooks.h"

namespace CallLog {

struct __attribute__((packed)) Header {
    char magic[4];
    std::uint32_t calls;
    std::uint16_t logged;
    std::uint16_t capacity;
    std::uint16_t segments;
};

static_assert(sizeof(Header) == 14, "the call log's header is fixed");
static_assert(sizeof(VideoCall) == 8, "a logged call is four words, two to a paragraph");

constexpr std::uint16_t CallsPerParagraph = 2;
constexpr std::uint16_t LogParagraphs = MaxVideoCalls / CallsPerParagraph;
// What one write takes: 16 KB, well under the 32 KB that a write's count
// can say it wrote.
constexpr std::uint16_t ChunkParagraphs = 0x400;

// The log's block, 0 without one.
inline std::uint16_t Block = 0;
inline std::uint16_t Capacity = 0;

// A block for the log, taken before anything else so that the memory the
// child is given is arranged around it; without one, the calls are only
// counted.
inline void SetUp()
{
    Block = Dos::Allocate(LogParagraphs);
    Capacity = Block != 0 ? MaxVideoCalls : 0;
    HookLogSegment = Block;
    HookLogRoom = Capacity;
}

inline void Release()
{
    if (Block != 0)
        Dos::Free(Block);
}

// Function 40h from segment:0000 instead of our own segment.
inline std::int16_t WriteFarFile(std::int16_t handle, std::uint16_t segment, std::uint16_t count)
{
    std::uint16_t ax = 0x4000;
    bool failed;
    asm volatile("push %%ds\n\tmov %w4, %%ds\n\tint $0x21\n\tpop %%ds"
                 : "+a"(ax), "=@ccc"(failed)
                 : "b"(handle), "c"(count), "S"(segment), "d"(static_cast<std::uint16_t>(0))
                 : "memory");
    return failed ? -1 : static_cast<std::int16_t>(ax);
}

inline bool WriteCalls(std::int16_t handle, std::uint16_t calls)
{
    std::uint16_t segment = Block;
    while (calls != 0) {
        const std::uint16_t chunk = calls < ChunkParagraphs * CallsPerParagraph ? calls : ChunkParagraphs * CallsPerParagraph;
        const std::uint16_t bytes = static_cast<std::uint16_t>(chunk * sizeof(VideoCall));
        if (WriteFarFile(handle, segment, bytes) != static_cast<std::int16_t>(bytes))
            return false;
        segment = static_cast<std::uint16_t>(segment + ChunkParagraphs);
        calls = static_cast<std::uint16_t>(calls - chunk);
    }
    return true;
}

inline bool Write(const char* path)
{
    const Header header{{'C', 'T', 'V', '1'}, HookVideoCalls,
                        static_cast<std::uint16_t>(HookVideoCalls < Capacity ? HookVideoCalls : Capacity),
                        Capacity, HookSegmentCount};
    const std::int16_t handle = Dos::CreateFile(path);
    if (handle < 0)
        return false;
    const std::uint16_t startBytes = static_cast<std::uint16_t>(header.segments * sizeof HookSegmentStarts[0]);
    const bool written = Dos::WriteFile(handle, &header, sizeof header) == static_cast<std::int16_t>(sizeof header) &&
                         Dos::WriteFile(handle, HookSegmentStarts, startBytes) == static_cast<std::int16_t>(startBytes) &&
                         WriteCalls(handle, header.logged);
    Dos::CloseFile(handle);
    return written;
}

} // namespace CallLog
