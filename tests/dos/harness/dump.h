// The dump file that the harness writes after a run (DUMP.BIN), all fields
// little-endian, no padding, 8074 bytes:
//
//   0     4 bytes  "CTD2"
//   4  8000 bytes  the text screen of the page active at the end: character,
//                  attribute, row by row, 80 columns, read at that page's
//                  offset (0040:004E) in B000h in mode 7 (MDA, Hercules) and
//                  in B800h otherwise; rows 1 to 25 in the first 4000 bytes,
//                  then rows 26 to 50 as far as the mode has them (the rows
//                  that 0040:0084 counts, on a BIOS that answers the EGA
//                  information request), the rest 0
//   8004  8 bytes  0040:0000 to 0040:0007 after the run
//   8012  1 byte   the child's exit code (INT 21h AH=4Dh, AL)
//   8013  1 byte   how it ended (AH of the same call: 0 normal), but 1
//                  (Ctrl-C) when a break ended it, as MS-DOS reports that
//   8014  2 bytes  keys the child took, a break counted as one
//   8016  2 bytes  bells rung through the teletype
//   8018  1 byte   outcome: 0 ended, 1 keys ran out, 2 EXEC failed, 3 bad job,
//                  4 the standard handles could not be redirected, 5 the
//                  memory could not be arranged
//   8019  1 byte   DOS error code of a failed EXEC, else 0
//   8020  1 byte   1 when the BIOS answers the EGA information request
//   8021  1 byte   DOS error code of the write to a read-only standard output
//                  that the harness tries before the run: 0 with no such
//                  output, FFh when the write went through
//   8022  2 bytes  0040:0010, the BIOS equipment word, before the run
//   8024  2 bytes  the same word after the run
//   8026 16 bytes  the video state before the run, once the job's mode,
//                  rows and page are set and the video memory filled:
//                    +0  mode (INT 10h AH=0Fh, AL)
//                    +1  its columns (AH)
//                    +2  the active page (BH)
//                    +3  0040:0084, the last row number an EGA or later
//                        BIOS keeps
//                    +4  cursor row, 0-based (AH=03h, the active page)
//                    +5  cursor column, 0-based
//                    +6  cursor start scan line (bit 0x20: hidden)
//                    +7  cursor end scan line
//                    +8  4 bytes: checksum of the mode's video memory (see
//                        VideoRegion in video_state.h)
//                    +12 4 bytes: checksum of text page 0 (as many bytes as
//                        0040:004C gives, at the start of that memory)
//   8042 16 bytes  the video state after the run, the same way
//   8058  2 bytes  paragraphs of the child's block that the job asked for, 0
//                  for what DOS gives
//   8060  2 bytes  paragraphs the child got: its prefix's word 2 less its
//                  segment, at its first INT 21h call (0: it made none)
//   8062  2 bytes  the child's segment, from the same call
//   8064  2 bytes  SP the harness started the child with (0: DOS started it)
//   8066  2 bytes  SS from the EXEC load (AL=01), 0 without one
//   8068  2 bytes  SP from the same load
//   8070  1 byte   the marker's bytes: 0 no marker, 1 intact, 2 changed
//   8071  1 byte   the marker's MCB: 0 no marker, 1 intact, 2 changed (and put
//                  back before DOS freed the child's memory)
//   8072  1 byte   breaks the harness raised for the child (INT 23h)
//   8073  1 byte   of those, the ones its handler came back from
//
// The checksums are, over the region's 16-bit words w1 ... wn, the sum of
// (n - i + 1) * wi modulo 2^32: one word changed changes it, and so does
// one moved.
#pragma once

#include <cstdint>

constexpr std::uint16_t ScreenRows = 50;
constexpr std::uint16_t ScreenBytes = ScreenRows * 80 * 2;

struct __attribute__((packed)) VideoState {
    std::uint8_t mode, columns, page, lastRow;
    std::uint8_t cursorRow, cursorColumn, cursorStart, cursorEnd;
    std::uint32_t memorySum;
    std::uint32_t pageZeroSum;
};

struct __attribute__((packed)) Dump {
    char magic[4];
    std::uint8_t screen[ScreenBytes];
    std::uint8_t table[8];
    std::uint8_t exitCode, endKind;
    std::uint16_t keysUsed;
    std::uint16_t bells;
    std::uint8_t outcome, execError;
    std::uint8_t egaPresent;
    std::uint8_t readOnlyWriteError;
    std::uint16_t equipmentBefore;
    std::uint16_t equipmentAfter;
    VideoState before, after;
    std::uint16_t memoryAsked;
    std::uint16_t memoryGot;
    std::uint16_t childSegment;
    std::uint16_t startStackPointer;
    std::uint16_t loadStackSegment, loadStackPointer;
    std::uint8_t marker, markerMcb;
    std::uint8_t breaks, breaksReturned;
};

static_assert(sizeof(VideoState) == 16, "the video state's layout is fixed");
static_assert(sizeof(Dump) == 8074, "the dump layout is fixed");

namespace Outcome {
constexpr std::uint8_t Ended = 0;
constexpr std::uint8_t KeysRanOut = 1;
constexpr std::uint8_t ExecFailed = 2;
constexpr std::uint8_t BadJob = 3;
constexpr std::uint8_t NoRedirection = 4;
constexpr std::uint8_t NoMemoryLayout = 5;
}

namespace MarkerState {
constexpr std::uint8_t None = 0;
constexpr std::uint8_t Intact = 1;
constexpr std::uint8_t Changed = 2;
}

constexpr std::uint8_t WriteWentThrough = 0xFF;
