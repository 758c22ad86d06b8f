// The host's pretend machine for the serial-port probe: a few UARTs of any
// kind, each on a line or on none, other devices with registers of their
// own, and a bus that reads FFh everywhere else. It starts as a PC with a 16550A at 3F8 (IRQ 4) and one at 2F8
// (IRQ 3), as the host's table does; tests may build any other.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

enum class PretendChip { Chip8250, Chip16450, Chip16550, Chip16550A };

struct PretendUart {
    std::uint16_t base;
    PretendChip chip;
    int irq;   // 2 to 7; 0: its interrupt reaches no line
    // The registers a program can set, in the order of the UART's offsets:
    // divisor low and high, interrupt enable, FIFO on, line control, modem
    // control, scratch.
    std::uint8_t divisorLow, divisorHigh, interruptEnable;
    bool fifoOn;
    std::uint8_t lineControl, modemControl, scratch;
    bool transmitterEmptyDue;   // cleared by reading the identification
    int bytesSent;              // writes to the transmitter
};

// A card that is no UART: eight registers, of which each write changes only
// the bits kept (the others read as they were set up).
struct PretendDevice {
    std::uint16_t base;
    std::array<std::uint8_t, 8> registers;
    std::array<std::uint8_t, 8> keptBits;
    std::array<int, 8> writes;   // per offset
};

struct PretendMachine {
    std::vector<PretendUart> uarts;
    std::vector<PretendDevice> devices;
    std::uint8_t interruptMask;   // the controller's mask, port 21h
    bool interruptsOn;            // the processor's interrupt flag
    std::uint8_t noiseLines;      // lines that some other device raises at every look
    // Requests the controller holds until a look takes them: set up by a
    // test as pending before the probe, and latched on a UART's line when
    // its OUT2 is dropped (the line left to float high, as ISA cards do).
    std::uint8_t requestLines;
    int looks;                    // calls of IrqsDelivered
    int looksWithInterruptsOn;    // of those, made with the flag on: a fault
};

extern PretendMachine HostMachine;

PretendUart MakePretendUart(std::uint16_t base, PretendChip chip, int irq);

// The default machine: the two 16550As, the mask as a BIOS leaves it (every
// line masked but the timer's and the keyboard's), interrupts on.
void ResetHostMachine();
