// The DOS file services (INT 21h) that CONCHECK.COM reads its script with,
// for Open Watcom: the functions of script_file_gcc.h as #pragma aux code.
// A refusal sets the carry, which SBB turns into the mask that makes the
// answer -1.
#pragma once

#include <cstdint>

// Function 3D00h: the file opened for reading, -1 when DOS refuses it.
std::int16_t DosOpenForReading(const char* path);
#pragma aux DosOpenForReading = "mov ax,3D00h" "int 21h" "sbb dx,dx" "or ax,dx" \
    __parm [__dx] __value [__ax] __modify [__dx]

// Function 3Fh: up to count bytes into buffer; the bytes read, -1 when DOS
// refuses.
std::int16_t DosReadHandle(std::int16_t handle, void* buffer, std::uint16_t count);
#pragma aux DosReadHandle = "mov ah,3Fh" "int 21h" "sbb cx,cx" "or ax,cx" \
    __parm [__bx] [__dx] [__cx] __value [__ax] __modify [__cx]

// Function 3Eh.
void DosCloseHandle(std::int16_t handle);
#pragma aux DosCloseHandle = "mov ah,3Eh" "int 21h" __parm [__bx] __modify [__ax]
