// The job file that the driver writes for one run (JOB.TXT):
//
//   idle-limit 1000         empty answers after the last key before the end
//   table F8 03 F8 02 00 00 00 00
//   key wait 79             a key pressed while the program waits
//   key ahead 1B            a key already typed ahead
//   key wait 00 48          an extended key: 0, then its scan code
//   key break               a break that DOS reports at that key poll: the
//                           hook raises INT 23h for the child, then answers
//                           "no key"; it arrives as a key wait does
//   tail 4 02 2F 46 0D      the child's command tail: a count, then that
//                           many bytes (up to 128) from the length byte on
//
// and the state the PC is in when the program starts (of two items of one
// kind, the later counts):
//
//   memory 320              the child's block is exactly 320 paragraphs
//                           (decimal, its prefix included), with a marker
//                           block of the harness's right after it
//   sp fffe                 the harness loads the child (EXEC AL=01) and
//   sp top                  starts it itself, SP at FFFEh whatever its block,
//                           or at the top of its block as MS-DOS places it
//   mode 13                 the video mode (hex) set before the run
//   rows 50                 43 or 50 text rows: the 8x8 font of an EGA or
//                           VGA, in the mode given (mode 3 without one)
//   page 1                  the display page made active before the run
//   stdin nul               handle 0 on NUL, or on IN.TXT (which the driver
//   stdin file              writes), instead of the console
//   stdout readonly         handle 1 on OUT.TXT opened for reading only
//   break-at-write          the child's first write (AH=40h) is preceded by a
//                           break, as DOS reports one with BREAK ON
//
// and the machine around the serial ports, set last before the run:
//
//   equipment D426          the BIOS equipment word (0040:0010, hex) written
//   timeouts 01 01 00 00    the BIOS's INT 14h timeouts of COM1 to COM4
//                           (0040:007C to 007F, hex) written
//   pic-mask F8             the master interrupt controller's mask (port
//                           21h, hex) written
//   slave-mask EE           the slave's (port A1h, hex)
//   uart 3F8 0060 1A 01 00 5A 00
//                           a UART's base (hex), then what is written to it:
//                           the divisor latch (hex word), the line control
//                           (DLAB clear), modem control, interrupt enable
//                           and scratch registers, and the FIFO control; its
//                           registers are read back before and after the run
//                           (up to four, each base once; the job's order is
//                           the dump's)
//   owner 3 2F8 send        a resident driver of the harness's own on IRQ 3
//   owner 3 2F8 quiet       (2 to 7) for the UART at 2F8: its handler on the
//                           line's vector and the line unmasked, set up
//                           after the UARTs and before the masks (the
//                           line's bit is cleared from the job's mask);
//                           send: it sends a byte at every transmitter
//                           interrupt, until the child has ended
//
// With DOSBox's own start (no sp), DOSBox puts the program's zero word at
// FFFEh of its segment whatever its block, which is inside the marker when
// the block is under 64 KB: there only sp tells the program's own writes.
//
// One item per line, in that order of keys; words and hex bytes are
// separated by blanks.
#pragma once

#include <cstdint>

const std::uint16_t TailCapacity = 128;
const std::uint8_t MaxUarts = 4;

namespace ChildStart {
constexpr std::uint8_t ByDos = 0;        // EXEC AL=00: DOS picks SS:SP
constexpr std::uint8_t StackFffe = 1;    // SP=FFFEh
constexpr std::uint8_t StackTop = 2;     // SP at the top of the block
}

namespace StandardInput {
constexpr std::uint8_t Console = 0;
constexpr std::uint8_t Nul = 1;
constexpr std::uint8_t File = 2;
}

// What the job writes to one UART before the run.
struct UartSetting {
    std::uint16_t base;
    std::uint16_t divisor;
    std::uint8_t lineControl;
    std::uint8_t modemControl;
    std::uint8_t interruptEnable;
    std::uint8_t scratch;
    std::uint8_t fifoControl;
};

struct Job {
    std::uint8_t table[8];
    std::uint16_t idleLimit;
    bool hasTail;
    std::uint8_t tail[TailCapacity];   // the rest of what is given stays 0
    std::uint16_t memory;              // paragraphs; 0: all DOS gives
    std::uint8_t start;                // ChildStart
    bool hasMode;
    std::uint8_t mode;
    std::uint8_t rows;                 // 0: as the mode has them, else 43 or 50
    bool hasPage;
    std::uint8_t page;
    std::uint8_t standardInput;        // StandardInput
    bool readOnlyOutput;
    bool breakAtWrite;
    bool hasEquipment;
    std::uint16_t equipment;
    bool hasTimeouts;
    std::uint8_t timeouts[4];
    bool hasPicMask;
    std::uint8_t picMask;
    bool hasSlaveMask;
    std::uint8_t slaveMask;
    std::uint8_t uartCount;
    UartSetting uarts[MaxUarts];
    std::uint8_t ownerIrq;             // 0: no owner
    std::uint16_t ownerBase;
    bool ownerSending;
};

// Fills job and the hooks' key script; false when the text is malformed.
bool ParseJob(const char* text, std::uint16_t length, Job& job);
