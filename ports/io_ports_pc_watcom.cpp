// I/O ports and the interrupt flag on the PC, for Open Watcom (io_ports_pc.cpp
// is the g++ twin); IrqsDelivered is in irq_watch.asm.
#include "ports/io_ports.h"

namespace {

std::uint8_t InByte(std::uint16_t port);
#pragma aux InByte = "in al,dx" __parm [__dx] __value [__al]

// The port and the byte swap places: they arrive in AX and DL, where OUT
// wants them the other way round.
void OutByte(std::uint16_t port, std::uint8_t value);
#pragma aux OutByte = "xchg ax,dx" "out dx,al" __parm [__ax] [__dl] __modify [__ax __dx]

void Cli();
#pragma aux Cli = "cli"

void Sti();
#pragma aux Sti = "sti"

} // namespace

std::uint8_t ReadIoPort(std::uint16_t port) { return InByte(port); }

void WriteIoPort(std::uint16_t port, std::uint16_t value) { OutByte(port, static_cast<std::uint8_t>(value)); }

void DisableInterrupts() { Cli(); }

void EnableInterrupts() { Sti(); }
