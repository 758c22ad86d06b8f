// The DOS services (INT 21h) that the PC console stands on, one function each.
#pragma once

#include <cstdint>

namespace Dos {

// Function 06h with DL=0FFh: a waiting byte without echo or wait. DOS sets
// ZF when nothing waits; an extended key gives 0 now and its scan code on
// the next call.
inline bool DirectConsoleInput(std::uint8_t& byte)
{
    std::uint16_t ax = 0x0600;
    bool nothing;
    asm volatile("int $0x21" : "+a"(ax), "=@ccz"(nothing) : "d"(static_cast<std::uint16_t>(0x00FF)));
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
