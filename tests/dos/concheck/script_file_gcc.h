// The DOS file services (INT 21h) that CONCHECK.COM reads its script with,
// for g++: the harness's own (script_file_watcom.h has them for Open
// Watcom), under the names the driver uses.
#pragma once

#include <cstdint>

#include "tests/dos/harness/dos_services.h"

inline std::int16_t DosOpenForReading(const char* path) { return Dos::OpenFile(path); }

inline std::int16_t DosReadHandle(std::int16_t handle, void* buffer, std::uint16_t count)
{
    return Dos::ReadFile(handle, buffer, count);
}

inline void DosCloseHandle(std::int16_t handle) { Dos::CloseFile(handle); }
