// The dump file that the harness writes after a run (DUMP.BIN), all fields
// little-endian, no padding, 8222 bytes:
//
//   0     4 bytes  "CTD3"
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
//   8022  2 bytes  0040:0010, the BIOS equipment word, before the run (once
//                  the job's is written)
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
//   8074  1 byte   UARTs the job set up (0 to 4)
//   8075 64 bytes  for each, in the job's order (the rest 0), 16 bytes:
//                    +0  its base
//                    +2  its registers before the run (once the job's are
//                        written), 7 bytes: the divisor latch, low then
//                        high byte; line control; then with DLAB clear
//                        interrupt enable, modem control, scratch, and the
//                        interrupt identification (FFh where not read: the
//                        transmitter empty interrupt enabled)
//                    +9  the same after the run
//   8139 30 bytes  the interrupt controllers before the run (once the job's
//                  mask is written): the master's mask (port 21h), the
//                  slave's (A1h), the master's requests and in-service
//                  bits, the slave's requests and in-service bits, then the
//                  vectors 0Ah to 0Fh (IRQ 2 to 7), offset then segment each
//   8169 30 bytes  the same after the run
//   8199  1 byte   1 when the child ended by its own INT 21h call (AH=4Ch
//                  or 00h), else 0
//   8200  2 bytes  the FLAGS of that call, as the child had them (0 without)
//   8202  2 bytes  the harness's FLAGS once the child has ended
//   8204  1 byte   the line of the job's resident driver (owner), 0 without
//   8205  2 bytes  its handler's calls, from its start to two timer ticks
//                  after the child ended (when it stopped sending)
//   8207  2 bytes  of those, the ones that came while its vector was not
//                  its own: passed on by the handler that held it
//   8209  2 bytes  the ones that found its line not in service at the master
//   8211  2 bytes  the ones whose flags were not as the interrupt left them
//   8213  1 byte   its UART's interrupt identification at the end, once the
//                  state after the run is read (FFh without an owner)
//   8214  4 bytes  0040:007C to 007F, the BIOS's INT 14h timeouts of COM1
//                  to COM4, before the run (once the job's are written)
//   8218  4 bytes  the same after the run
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

struct __attribute__((packed)) UartRegisters {
    std::uint8_t divisorLow, divisorHigh, lineControl;
    std::uint8_t interruptEnable, modemControl, scratch, interruptId;
};

struct __attribute__((packed)) UartRecord {
    std::uint16_t base;
    UartRegisters before, after;
};

constexpr std::uint16_t IrqVectors = 6;

struct __attribute__((packed)) InterruptState {
    std::uint8_t masterMask, slaveMask;
    std::uint8_t masterRequests, masterInService;
    std::uint8_t slaveRequests, slaveInService;
    std::uint32_t vectors[IrqVectors];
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
    std::uint8_t uartCount;
    UartRecord uarts[4];
    InterruptState interruptsBefore, interruptsAfter;
    std::uint8_t endCallSeen;
    std::uint16_t endCallFlags;
    std::uint16_t flagsAfter;
    std::uint8_t ownerIrq;
    std::uint16_t ownerCalls, ownerPassed, ownerOutOfService, ownerFlagsChanged;
    std::uint8_t ownerIdAfter;
    std::uint8_t timeoutsBefore[4];
    std::uint8_t timeoutsAfter[4];
};

static_assert(sizeof(VideoState) == 16, "the video state's layout is fixed");
static_assert(sizeof(UartRecord) == 16, "a UART's record is fixed");
static_assert(sizeof(InterruptState) == 30, "the interrupt state's layout is fixed");
static_assert(sizeof(Dump) == 8222, "the dump layout is fixed");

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
