// What answers at a serial port's base address: no UART, or a UART of one
// of four kinds, found by its registers, and the interrupt line it raises.
#pragma once

#include <cstdint>

#include "base/text.h"

// The kinds that answer as a UART come last, from Uart8250 on.
enum UartKind {
    NoUart,
    UartNotProbed,   // not an address to write to (below 100h, or not on 8)
    Uart8250,        // no scratch register
    Uart16450,       // scratch register, no FIFO
    Uart16550,       // a FIFO that cannot be used
    Uart16550A,      // a working FIFO
    UartInUse,       // its interrupts on and OUT2 set: a resident program's
};

struct UartReport {
    UartKind kind;
    std::int16_t irq;   // 2 to 7, 0 when none was seen
};

// The decisions, from the registers' answers.
bool IsProbedAddress(std::uint16_t base);
// scratch: the scratch register keeps what is written; fifoBits: bits 7 and
// 6 of the interrupt identification with the FIFO enabled.
UartKind UartType(bool scratch, std::uint8_t fifoBits);
// The lines delivered with the UART's interrupt off (noise) and twice with
// it on: an IRQ only when exactly one line answered both times, and not
// without it. A wrong number is worse than none.
std::int16_t IrqFrom(std::uint8_t noise, std::uint8_t first, std::uint8_t second);

// Probes base: every register written is put back as found, and so are
// the vectors and the interrupt controller's mask; no byte is sent; a UART
// in use is only read. The report holds until the next probe. Probing the
// same address again gives the same answer, so the fill and the listing
// each probe what they need.
const UartReport& ProbeUart(std::uint16_t base);

// " 16550A IRQ 4", " no UART", " in use": the listing's words for a report.
void AppendUartReport(Text& text, const UartReport& report);
