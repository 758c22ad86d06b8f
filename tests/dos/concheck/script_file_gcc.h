// The DOS file services (INT 21h) that CONCHECK.COM reads its script with,
// for g++; script_file_watcom.h has the same functions for Open Watcom.
#pragma once

#include <cstdint>

// Function 3D00h: the file opened for reading, -1 when DOS refuses it.
inline std::int16_t DosOpenForReading(const char* path)
{
    std::uint16_t ax = 0x3D00;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "d"(path) : "memory");
    return failed ? -1 : static_cast<std::int16_t>(ax);
}

// Function 3Fh: up to count bytes into buffer; the bytes read, -1 when DOS
// refuses.
inline std::int16_t DosReadHandle(std::int16_t handle, void* buffer, std::uint16_t count)
{
    std::uint16_t ax = 0x3F00;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(handle), "c"(count), "d"(buffer) : "memory");
    return failed ? -1 : static_cast<std::int16_t>(ax);
}

// Function 3Eh.
inline void DosCloseHandle(std::int16_t handle)
{
    std::uint16_t ax = 0x3E00;
    asm volatile("int $0x21" : "+a"(ax) : "b"(handle) : "memory", "cc");
}
