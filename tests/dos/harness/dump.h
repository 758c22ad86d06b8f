// The dump file that the harness writes after a run (DUMP.BIN), all fields
// little-endian, 4032 bytes:
//
//   0     4 bytes  "CTD1"
//   4  4000 bytes  B800:0000 to B800:0F9F: character, attribute, row by row
//   4004  1 byte   cursor row, 0-based (INT 10h AH=03h, page 0)
//   4005  1 byte   cursor column, 0-based
//   4006  1 byte   cursor start scan line (bit 0x20: hidden)
//   4007  1 byte   cursor end scan line
//   4008  8 bytes  0040:0000 to 0040:0007 after the run
//   4016  1 byte   the child's exit code (INT 21h AH=4Dh, AL)
//   4017  1 byte   how it ended (AH of the same call: 0 normal)
//   4018  2 bytes  keys the child took
//   4020  2 bytes  bells rung through the teletype
//   4022  1 byte   outcome: 0 ended, 1 keys ran out, 2 EXEC failed, 3 bad job,
//                  4 the standard handles could not be redirected
//   4023  1 byte   DOS error code of a failed EXEC, else 0
//   4024  1 byte   video mode at the end (INT 10h AH=0Fh)
//   4025  1 byte   columns of that mode
//   4026  1 byte   0040:0084, the last row number an EGA or later BIOS keeps
//   4027  1 byte   1 when the BIOS answers the EGA information request
//   4028  2 bytes  0040:0010, the BIOS equipment word, before the run
//   4030  2 bytes  the same word after the run
#pragma once

#include <cstdint>

struct Dump {
    char magic[4];
    std::uint8_t screen[4000];
    std::uint8_t cursorRow, cursorColumn, cursorStart, cursorEnd;
    std::uint8_t table[8];
    std::uint8_t exitCode, endKind;
    std::uint16_t keysUsed;
    std::uint16_t bells;
    std::uint8_t outcome, execError;
    std::uint8_t videoMode, columns, lastRow;
    std::uint8_t egaPresent;
    std::uint16_t equipmentBefore;
    std::uint16_t equipmentAfter;
};

static_assert(sizeof(Dump) == 4032, "the dump layout is fixed");

namespace Outcome {
constexpr std::uint8_t Ended = 0;
constexpr std::uint8_t KeysRanOut = 1;
constexpr std::uint8_t ExecFailed = 2;
constexpr std::uint8_t BadJob = 3;
constexpr std::uint8_t NoRedirection = 4;
}
