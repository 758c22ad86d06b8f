// The harness's interrupt hooks (hooks.S) and the state they share with it.
#pragma once

#include <cstdint>

namespace KeyFlag {
constexpr std::uint8_t Extended = 0x01;     // served as 0, then code as the scan code
constexpr std::uint8_t TypedAhead = 0x02;   // no empty answer before it
}

struct HookKey {
    std::uint8_t code;
    std::uint8_t flags;
};

constexpr std::uint16_t MaxHookKeys = 256;

// The EXEC parameter block of INT 21h function 4Bh.
struct ExecParameters {
    std::uint16_t environment;   // 0: the child gets a copy of ours
    std::uint16_t tailOffset, tailSegment;
    std::uint16_t fcb1Offset, fcb1Segment;
    std::uint16_t fcb2Offset, fcb2Segment;
};

extern "C" {
extern HookKey HookKeys[MaxHookKeys];
extern std::uint16_t HookKeyCount;
extern std::uint16_t HookNextKey;      // keys the child has taken
extern std::uint16_t HookIdlePolls;    // empty answers after the last key
extern std::uint16_t HookIdleLimit;    // past this many, the child is ended
extern std::uint8_t HookKeysRanOut;
extern std::uint16_t HookBells;        // INT 10h AH=0Eh AL=07h calls
extern std::uint32_t OldDosVector;     // far pointers: offset, then segment
extern std::uint32_t OldVideoVector;

void DosHook();
void VideoHook();

// EXECs path with parameters; 0 once the child has ended, else DOS's error.
__attribute__((regparm(3))) std::uint16_t RunChild(const char* path, ExecParameters* parameters);
}
