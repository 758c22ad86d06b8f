// The count of the child's instructions (job item trace): its block of
// memory, set up before the run, and the file the harness writes after it
// (TRACE.BIN). All fields little-endian, no padding:
//
//   0   4 bytes  "CTT1"
//   4   2 bytes  segments, n: the key segments the child reached (1 to
//                MaxTracedSegments; the last holds all that came after)
//   6   2 bytes  TraceIpLimit, L
//   8   1 byte   1 when a histogram word wrapped
//   9   8n bytes for each segment, the instructions counted, and of them
//                those before its last INT 10h call (32 bits each)
//   ... 2(L+1) bytes for each segment: its histogram, the times the trap
//                came back to each offset of the child's code segment from
//                0 to L - 1, then to any offset from L on
//
// The histograms need 24 KB for each segment, so the block is taken only
// when the job asks for a count.
#pragma once

#include <cstdint>

#include "tests/dos/harness/call_log.h"
#include "tests/dos/harness/dos_services.h"
#include "tests/dos/harness/far_memory.h"
#include "tests/dos/harness/hooks.h"

namespace TraceLog {

struct __attribute__((packed)) Header {
    char magic[4];
    std::uint16_t segments;
    std::uint16_t ipLimit;
    std::uint8_t overflow;
};
static_assert(sizeof(Header) == 9, "the trace's header is fixed");

constexpr std::uint16_t HistogramBytes = (TraceIpLimit + 1) * 2;

inline std::uint16_t Block = 0;

// Zeroed, since the trap only adds.
inline bool SetUp()
{
    Block = Dos::Allocate(MaxTracedSegments * TraceParagraphs);
    if (Block == 0)
        return false;
    for (std::uint16_t p = 0; p < MaxTracedSegments * TraceParagraphs; ++p)
        for (std::uint16_t w = 0; w < 16; w = static_cast<std::uint16_t>(w + 2))
            Far::PokeWord(static_cast<std::uint16_t>(Block + p), w, 0);
    HookTraceBlock = Block;
    HookTraceSegment = 0;
    return true;
}

inline void Release()
{
    if (Block != 0)
        Dos::Free(Block);
}

inline bool Write(const char* path)
{
    const std::uint16_t segments = static_cast<std::uint16_t>(HookTraceSegment + 1);
    const Header header{{'C', 'T', 'T', '1'}, segments, TraceIpLimit, HookTraceOverflow};
    const std::int16_t handle = Dos::CreateFile(path);
    if (handle < 0)
        return false;
    bool written = Dos::WriteFile(handle, &header, sizeof header) == static_cast<std::int16_t>(sizeof header);
    for (std::uint16_t i = 0; written && i < segments; ++i)
        written = Dos::WriteFile(handle, &HookTraceCounts[i], 4) == 4 &&
                  Dos::WriteFile(handle, &HookTraceAtLastCall[i], 4) == 4;
    for (std::uint16_t i = 0; written && i < segments; ++i)
        written = CallLog::WriteFarFile(handle, static_cast<std::uint16_t>(Block + i * TraceParagraphs),
                                        HistogramBytes) == static_cast<std::int16_t>(HistogramBytes);
    Dos::CloseFile(handle);
    return written;
}

} // namespace TraceLog
