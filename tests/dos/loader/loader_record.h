// LOADOUT.BIN, what LOADER.COM saw the driver do, as run_driver.py reads
// it: this record (little-endian, packed), then the numbers of the DOS
// functions the driver called other than 02h and 09h (otherCalls bytes,
// the first 16), then the console output (consoleLength bytes).
#pragma once

#include <cstdint>

namespace Outcome {
constexpr std::uint8_t Ran = 0;
constexpr std::uint8_t BadJob = 1;
constexpr std::uint8_t NoDriver = 2;
constexpr std::uint8_t NoMemory = 3;
}

// What the output request after the init changed.
namespace LaterChange {
constexpr std::uint8_t Table = 0x01;
constexpr std::uint8_t Equipment = 0x02;
constexpr std::uint8_t Resident = 0x04;    // the bytes below the break address
constexpr std::uint8_t Request = 0x08;     // a byte of the request but its status
constexpr std::uint8_t Buffer = 0x10;      // the bytes it was given to write
constexpr std::uint8_t PastBreak = 0x20;   // the memory given back to DOS
constexpr std::uint8_t Dos = 0x40;         // a DOS call, console output among them
constexpr std::uint8_t Timeouts = 0x80;    // the INT 14h timeouts
}

// Registers masks: bit n for the n-th of EAX EBX ECX EDX ESI EDI EBP ESP DS
// ES FS GS SS and the flags that the routine left otherwise than given.
struct __attribute__((packed)) LoaderRecord {
    char magic[4];                       // "LDR1"
    std::uint8_t outcome;                // Outcome
    std::uint8_t guardIntact;            // 1: nothing past the job's guard changed
    std::uint16_t driverSize;
    std::uint16_t initStatus;
    std::uint16_t breakOffset;
    std::uint16_t breakSegment;          // from the driver's segment
    std::uint8_t headerBefore[18];
    std::uint8_t headerAfter[18];
    std::uint8_t tableAfter[8];
    std::uint16_t equipmentBefore;
    std::uint16_t equipmentAfter;
    std::uint16_t initStrategyRegisters;
    std::uint16_t initInterruptRegisters;
    std::uint16_t initRequestChanges;    // bytes other than the status and break address
    std::uint16_t initConsoleLength;
    std::uint8_t initOtherCalls;
    std::uint16_t laterStatus;
    std::uint16_t laterStrategyRegisters;
    std::uint16_t laterInterruptRegisters;
    std::uint8_t laterChanges;           // LaterChange
    std::uint8_t otherCalls;
    std::uint16_t consoleLength;
    std::uint16_t stackUntouched;        // bytes from the stack's bottom still as filled
    std::uint16_t initDosFlagsSet;       // the flags set in one of the init's DOS calls
    std::uint16_t initDosFlagsClear;     // and those clear in one
    std::uint16_t driverSegment;         // where the driver was loaded
    std::uint8_t timeoutsAfter[4];       // 0040:007C to 007F after the init
};
