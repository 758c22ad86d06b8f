// The DOS services (INT 21h) that the PC console stands on, one function each.
#pragma once

#include <cstdint>

namespace Dos {

// Function 06h with DL=0FFh: a waiting byte without echo or wait. DOS sets
// ZF when nothing waits; an extended key gives 0 now and its scan code on
// the next call.
inline bool DirectConsoleInput(std::uint8_t& byte)
{
    std::uint16_t ax;
    bool nothing;
    asm volatile("movb $0x06, %%ah\n\tmovb $0xFF, %%dl\n\tint $0x21" : "=a"(ax), "=@ccz"(nothing) : : "dx");
    byte = static_cast<std::uint8_t>(ax);
    return !nothing;
}

// Function 4Ch: ends the process with that exit status.
[[noreturn]] inline void EndProcess(std::uint8_t status)
{
    asm volatile("int $0x21" : : "a"(static_cast<std::uint16_t>(0x4C00 | status)));
    __builtin_unreachable();
}

} // namespace Dos
