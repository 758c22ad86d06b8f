// What the serial-port probe stands on: I/O port access and a look at which
// interrupt lines deliver. The PC build links io_ports_pc.cpp (or its Open
// Watcom twin) and irq_watch.S (irq_watch.asm); the host build links
// io_ports_host.cpp, a pretend machine.
//
// Only the probe (/P) uses any of it: without /P no port is read or written.
#pragma once

#include <cstdint>

std::uint8_t ReadIoPort(std::uint16_t port);
// Writes value's low byte. A word, so that a caller with a byte in a word
// (the 8086 build widens every byte it passes) hands it on as it is.
void WriteIoPort(std::uint16_t port, std::uint16_t value);

// The probe keeps interrupts off at the processor, but for the moments in
// which it wants one delivered.
void DisableInterrupts();
void EnableInterrupts();

// With interrupts off on entry: puts a handler of its own on each of the
// vectors of IRQ 2 to 7 and unmasks those lines at the interrupt controller,
// lets interrupts in for a moment, then puts the mask and the vectors back.
// Bit n of the result is set for each IRQ n delivered meanwhile; interrupts
// are off again on return. The handler ends the interrupt of a line that was
// masked; that of a line already open goes on to the handler it displaced,
// its driver's, which services the device and ends it. In assembly on the
// PC, hence C linkage.
extern "C" std::uint8_t IrqsDelivered();
