// The DOS services (INT 21h) that the PC console stands on, for g++, one
// function each; dos_calls_watcom.h has the same functions for Open Watcom.
#pragma once

#include <cstdint>

#include "base/compiler.h"

// Function 06h with DL=0FFh: a waiting byte in the low byte, without echo
// or wait, and the flags in the high byte (LAHF): DOS sets ZF (0x40) when
// nothing waits. An extended key gives 0 now and its scan code on the next
// call.
inline std::uint16_t DosDirectConsoleInput()
{
    std::uint16_t ax;
    asm volatile("movb $0x06, %%ah\n\tmovb $0xFF, %%dl\n\tint $0x21\n\tlahf" : "=a"(ax) : : "dx");
    return ax;
}

// Function 40h: count bytes from buffer to the handle; the bytes DOS says
// it wrote, 0 when it refused (carry set). A full disk writes fewer.
inline std::uint16_t DosWriteHandle(std::uint16_t handle, const void* buffer, std::uint16_t count)
{
    std::uint16_t ax = 0x4000;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(handle), "c"(count), "d"(buffer) : "memory");
    return failed ? 0 : ax;
}

// Function 02h: one byte to the console, the one output DOS allows a
// device driver's initialisation besides 09h.
inline void DosDisplayCharacter(unsigned char character)
{
    std::uint16_t ax = 0x0200;
    asm volatile("int $0x21" : "+a"(ax) : "d"(static_cast<std::uint16_t>(character)) : "memory");
}

// Function 4400h: the handle's device information word (bit 7 a device,
// bit 0 the console's input), 0 when DOS refuses the handle.
inline std::uint16_t DosDeviceInformation(std::uint16_t handle)
{
    std::uint16_t ax = 0x4400;
    std::uint16_t information;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=d"(information), "=@ccc"(failed) : "b"(handle));
    return failed ? 0 : information;
}

// The program segment prefix: a .COM runs with DS on it, so it starts at
// offset 0. Handed out through asm, since the compiler takes an address
// this low for a null pointer's neighbour and would warn at every use.
inline const unsigned char* DosProgramPrefix()
{
    const unsigned char* prefix;
    asm("xorl %0, %0" : "=r"(prefix));
    return prefix;
}

// Function 4Ch: ends the process with that exit status.
NO_RETURN inline void DosEndProcess(std::uint8_t status)
{
    asm volatile("int $0x21" : : "a"(static_cast<std::uint16_t>(0x4C00 | status)));
    __builtin_unreachable();
}
