// Probing a serial port's base address through its registers. Every write
// is undone: line control (the divisor latch bit with it), interrupt
// enable, FIFO control, modem control and scratch end as they were found.
#include "ports/uart_probe.h"

#include "ports/io_ports.h"

namespace {

// Offsets from the base address.
enum Register {
    InterruptEnable = 1,
    InterruptId = 2,   // read; FIFO control when written
    LineControl = 3,
    ModemControl = 4,
    Scratch = 7,
};

const std::uint8_t DivisorLatch = 0x80;    // line control: the divisor at 0 and 1
const std::uint8_t Out2 = 0x08;            // modem control: the IRQ line driven
const std::uint8_t EnableBits = 0x0F;      // interrupt enable: the four used
const std::uint8_t TransmitterEmpty = 0x02;
const std::uint8_t FifoBits = 0xC0;        // interrupt identification
const std::uint8_t FifoEnable = 0x01;      // FIFO control
// Interrupt identification with nothing pending and bits 4 and 5 clear, as
// every UART reads with its interrupts off; a floating bus reads FFh, and a
// bus that holds the last byte written reads 00h.
const std::uint8_t IdCheckBits = 0x31;
const std::uint8_t NothingPending = 0x01;
const std::uint8_t Floating = 0xFF;
// Below 100h are the motherboard's own devices; a UART takes eight ports
// from a base on 8. The command line takes no other address for a slot.
const std::uint16_t LowestPort = 0x100;

// The base address being probed, and what is found there.
std::uint16_t Base;
UartReport Found;
// Modem control as found, which the IRQ test sets OUT2 in and puts back.
std::uint8_t ModemControlFound;

const char* const KindWords[] = {" no UART", " not probed", " 8250", " 16450", " 16550", " 16550A", " in use"};
const char IrqWord[] = " IRQ ";

std::uint8_t In(std::uint16_t offset) { return ReadIoPort(static_cast<std::uint16_t>(Base + offset)); }

void Out(std::uint16_t offset, std::uint16_t value) { WriteIoPort(static_cast<std::uint16_t>(Base + offset), value); }

// A byte unlike the one found, so that a chip without the register, which
// reads FFh there, cannot seem to keep it.
bool HasScratch()
{
    const std::uint8_t found = In(Scratch);
    const std::uint8_t other = static_cast<std::uint8_t>(~found);
    Out(Scratch, other);
    const std::uint8_t readBack = In(Scratch);
    Out(Scratch, found);
    // Compared last, so that no true or false is kept across the call.
    return readBack == other;
}

// The FIFO bits with the FIFO on: as found when it is on, else switched on
// for the look and off again.
std::uint8_t FifoAnswer(std::uint8_t id)
{
    id &= FifoBits;
    if (id == 0) {
        Out(InterruptId, FifoEnable);
        id = static_cast<std::uint8_t>(In(InterruptId) & FifoBits);
        Out(InterruptId, 0);
    }
    return id;
}

// The UART raises its transmitter-empty interrupt, which is due at once
// since nothing is being sent, with OUT2 on; each look is taken with the
// interrupt on and then cleared again.
std::uint8_t LinesWithInterrupt()
{
    Out(InterruptEnable, TransmitterEmpty);
    const std::uint8_t lines = IrqsDelivered();
    Out(InterruptEnable, 0);
    In(InterruptId);
    return lines;
}

void FindIrq()
{
    const std::uint8_t modemControl = ModemControlFound;
    // The first look takes whatever was pending before (on a line that was
    // open, its driver does), the second is the noise of other devices.
    IrqsDelivered();
    const std::uint8_t noise = IrqsDelivered();
    Out(ModemControl, static_cast<std::uint8_t>(modemControl | Out2));
    const std::uint8_t first = LinesWithInterrupt();
    const std::uint8_t second = LinesWithInterrupt();
    Out(ModemControl, modemControl);
    // Dropping OUT2 may leave a request behind; it is taken here rather than
    // handed to whoever unmasks the line next.
    IrqsDelivered();
    Found.irq = IrqFrom(noise, first, second);
}

// With interrupts off: no UART, one in use, or a UART's kind and line.
// Line control goes without the divisor latch first, so that offset 1 is
// the interrupt enable; a UART in use has it so already, and gets nothing
// but the same byte again.
void ProbeRegisters(std::uint8_t lineControl)
{
    if (lineControl == Floating)
        return;
    Out(LineControl, static_cast<std::uint8_t>(lineControl & ~DivisorLatch));
    const std::uint8_t enable = In(InterruptEnable);
    // A resident program that drives the UART by interrupts is left exactly
    // as it is.
    if (enable != 0 && enable <= EnableBits && (ModemControlFound & Out2) != 0) {
        Found.kind = UartInUse;
    } else {
        Out(InterruptEnable, 0);
        const std::uint8_t readBack = In(InterruptEnable);
        const std::uint8_t id = In(InterruptId);
        if (readBack == 0 && (id & IdCheckBits) == NothingPending) {
            // One branch on the answer: a bool kept for the call costs the
            // 8086 build a 0 or 1 made again.
            Found.kind = HasScratch() ? UartType(true, FifoAnswer(id)) : UartType(false, 0);
            FindIrq();
        }
        Out(InterruptEnable, enable);
    }
    Out(LineControl, lineControl);
}


} // namespace

bool IsProbedAddress(std::uint16_t base) { return base >= LowestPort && (base & 7) == 0; }

UartKind UartType(bool scratch, std::uint8_t fifoBits)
{
    if (!scratch)
        return Uart8250;
    if (fifoBits == FifoBits)
        return Uart16550A;
    return fifoBits == 0x80 ? Uart16550 : Uart16450;
}

std::int16_t IrqFrom(std::uint8_t noise, std::uint8_t first, std::uint8_t second)
{
    const std::uint8_t lines = static_cast<std::uint8_t>(first & second & ~noise);
    // The line's bit moved up beside its number, in place of a shift by
    // the number at each turn.
    std::uint8_t bit = 1 << 2;
    for (std::int16_t irq = 2; irq <= 7; ++irq, bit = static_cast<std::uint8_t>(bit << 1))
        if (lines == bit)
            return irq;
    return 0;
}


const UartReport& ProbeUart(std::uint16_t base)
{
    Base = base;
    Found.kind = UartNotProbed;
    Found.irq = 0;
    if (IsProbedAddress(base)) {
        Found.kind = NoUart;
        DisableInterrupts();
        ModemControlFound = In(ModemControl);
        ProbeRegisters(In(LineControl));
        EnableInterrupts();
    }
    return Found;
}

void AppendUartReport(Text& text, const UartReport& report)
{
    Append(text, KindWords[report.kind]);
    // A chip's kinds run from Uart8250 to Uart16550A: one unsigned compare
    // of the kind moved down to the first, for both ends.
    static_assert(Uart8250 > UartNotProbed && Uart8250 > NoUart && UartInUse > Uart16550A,
                  "the kinds of a chip found must run together");
    if (static_cast<std::uint16_t>(report.kind - Uart8250) > Uart16550A - Uart8250)
        return;
    Append(text, IrqWord);
    // A byte from the start, which the 8086 build then need not cut down
    // from a word and widen again.
    unsigned char digit = '?';
    if (report.irq != 0)
        digit = static_cast<unsigned char>('0' + report.irq);
    Append(text, digit);
}
