// The DOS services (INT 21h) that the PC console stands on, for Open
// Watcom: the functions of dos_calls_gcc.h as #pragma aux code.
#pragma once

#include <cstdint>

// Function 06h with DL=0FFh: a waiting byte in the low byte, without echo
// or wait, and the flags in the high byte (LAHF): DOS sets ZF (0x40) when
// nothing waits. An extended key gives 0 now and its scan code on the next
// call.
std::uint16_t DosDirectConsoleInput();
#pragma aux DosDirectConsoleInput = "mov ah,6" "mov dl,0FFh" "int 21h" "lahf" \
    __value [__ax] __modify [__dl]

// Function 40h: count bytes from buffer to the handle; the bytes DOS says
// it wrote, 0 when it refused (carry set, which SBB turns into a mask). A
// full disk writes fewer.
std::uint16_t DosWriteHandle(std::uint16_t handle, const void* buffer, std::uint16_t count);
#pragma aux DosWriteHandle = "mov ah,40h" "int 21h" "sbb cx,cx" "not cx" "and ax,cx" \
    __parm [__bx] [__dx] [__cx] __value [__ax] __modify [__cx]

// Function 02h: one byte to the console, the one output DOS allows a
// device driver's initialisation besides 09h.
void DosDisplayCharacter(unsigned char character);
#pragma aux DosDisplayCharacter = "mov ah,2" "int 21h" __parm [__dl] __modify [__ax]

// Function 4400h: the handle's device information word (bit 7 a device,
// bit 0 the console's input), 0 when DOS refuses the handle.
std::uint16_t DosDeviceInformation(std::uint16_t handle);
#pragma aux DosDeviceInformation = "mov ax,4400h" "int 21h" "sbb cx,cx" "not cx" "and dx,cx" \
    __parm [__bx] __value [__dx] __modify [__ax __cx]

// The program segment prefix: a .COM runs with DS on it, so it starts at
// offset 0 (dos_calls_gcc.h says why this is code).
const unsigned char* DosProgramPrefix();
#pragma aux DosProgramPrefix = "xor ax,ax" __value [__ax]

// Function 4Ch: ends the process with that exit status.
void DosEndProcess(std::uint8_t status);
#pragma aux DosEndProcess = "mov ah,4Ch" "int 21h" __parm [__al] __aborts
