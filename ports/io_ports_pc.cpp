// I/O ports and the interrupt flag on the PC, for g++ (io_ports_pc_watcom.cpp
// is the Open Watcom twin); IrqsDelivered is in irq_watch.S.
#include "ports/io_ports.h"

std::uint8_t ReadIoPort(std::uint16_t port)
{
    std::uint8_t value;
    asm volatile("inb %w1, %0" : "=a"(value) : "d"(port));
    return value;
}

void WriteIoPort(std::uint16_t port, std::uint16_t value)
{
    asm volatile("outb %0, %w1" : : "a"(static_cast<std::uint8_t>(value)), "d"(port));
}

void DisableInterrupts() { asm volatile("cli" : : : "memory"); }

void EnableInterrupts() { asm volatile("sti" : : : "memory"); }
