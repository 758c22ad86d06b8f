// The pretend machine behind the probe in the host build: each UART answers
// its registers as its kind of chip does.
#include "ports/io_ports_host.h"

#include "ports/io_ports.h"

namespace {

const std::uint8_t DivisorLatch = 0x80;
const std::uint8_t Out2 = 0x08;
const std::uint8_t TransmitterEmpty = 0x02;
const std::uint8_t IdleLineStatus = 0x60;   // transmitter and its holding register empty
const std::uint8_t Floating = 0xFF;

PretendUart* UartAt(std::uint16_t port, int& offset)
{
    for (PretendUart& uart : HostMachine.uarts)
        if (port >= uart.base && port < uart.base + 8) {
            offset = port - uart.base;
            return &uart;
        }
    return nullptr;
}

PretendDevice* DeviceAt(std::uint16_t port, int& offset)
{
    for (PretendDevice& device : HostMachine.devices)
        if (port >= device.base && port < device.base + 8) {
            offset = port - device.base;
            return &device;
        }
    return nullptr;
}

bool HasScratch(const PretendUart& uart) { return uart.chip != PretendChip::Chip8250; }
bool HasFifo(const PretendUart& uart) { return uart.chip == PretendChip::Chip16550 || uart.chip == PretendChip::Chip16550A; }

std::uint8_t Identification(PretendUart& uart)
{
    std::uint8_t id = 0x01;
    if ((uart.interruptEnable & TransmitterEmpty) != 0 && uart.transmitterEmptyDue) {
        id = 0x02;
        uart.transmitterEmptyDue = false;
    }
    if (uart.fifoOn)
        id |= uart.chip == PretendChip::Chip16550A ? 0xC0 : 0x80;
    return id;
}

std::uint8_t Read(PretendUart& uart, int offset)
{
    const bool latch = (uart.lineControl & DivisorLatch) != 0;
    switch (offset) {
    case 0: return latch ? uart.divisorLow : 0;
    case 1: return latch ? uart.divisorHigh : uart.interruptEnable;
    case 2: return Identification(uart);
    case 3: return uart.lineControl;
    case 4: return uart.modemControl;
    case 5: return IdleLineStatus;
    case 6: return 0;
    default: return HasScratch(uart) ? uart.scratch : Floating;
    }
}

void Write(PretendUart& uart, int offset, std::uint8_t value)
{
    const bool latch = (uart.lineControl & DivisorLatch) != 0;
    switch (offset) {
    case 0:
        if (latch)
            uart.divisorLow = value;
        else
            ++uart.bytesSent;
        break;
    case 1:
        if (latch) {
            uart.divisorHigh = value;
        } else {
            // Enabling the transmitter interrupt makes it due at once: the
            // holding register is empty.
            if ((value & TransmitterEmpty) != 0 && (uart.interruptEnable & TransmitterEmpty) == 0)
                uart.transmitterEmptyDue = true;
            uart.interruptEnable = static_cast<std::uint8_t>(value & 0x0F);
        }
        break;
    case 2:
        if (HasFifo(uart))
            uart.fifoOn = (value & 1) != 0;
        break;
    case 3: uart.lineControl = value; break;
    case 4:
        if ((uart.modemControl & Out2) != 0 && (value & Out2) == 0 && uart.irq >= 2 && uart.irq <= 7)
            HostMachine.requestLines = static_cast<std::uint8_t>(HostMachine.requestLines | 1 << uart.irq);
        uart.modemControl = static_cast<std::uint8_t>(value & 0x1F);
        break;
    case 7:
        if (HasScratch(uart))
            uart.scratch = value;
        break;
    default: break;
    }
}

// The PC the host build pretends to be.
PretendMachine DefaultMachine()
{
    PretendMachine machine;
    machine.uarts = {MakePretendUart(0x3F8, PretendChip::Chip16550A, 4),
                     MakePretendUart(0x2F8, PretendChip::Chip16550A, 3)};
    machine.interruptMask = 0xFC;
    machine.interruptsOn = true;
    machine.noiseLines = 0;
    machine.requestLines = 0;
    machine.looks = 0;
    machine.looksWithInterruptsOn = 0;
    return machine;
}

} // namespace

PretendMachine HostMachine = DefaultMachine();

PretendUart MakePretendUart(std::uint16_t base, PretendChip chip, int irq)
{
    PretendUart uart{};
    uart.base = base;
    uart.chip = chip;
    uart.irq = irq;
    uart.divisorLow = 0x0C;   // 9600 baud
    uart.lineControl = 0x03;  // 8 bits, no parity, 1 stop bit
    return uart;
}

void ResetHostMachine() { HostMachine = DefaultMachine(); }

std::uint8_t ReadIoPort(std::uint16_t port)
{
    int offset = 0;
    if (PretendUart* uart = UartAt(port, offset))
        return Read(*uart, offset);
    if (PretendDevice* device = DeviceAt(port, offset))
        return device->registers[offset];
    return Floating;
}

void WriteIoPort(std::uint16_t port, std::uint16_t word)
{
    const std::uint8_t value = static_cast<std::uint8_t>(word);
    int offset = 0;
    if (PretendUart* uart = UartAt(port, offset)) {
        Write(*uart, offset, value);
    } else if (PretendDevice* device = DeviceAt(port, offset)) {
        const std::uint8_t kept = device->keptBits[offset];
        device->registers[offset] = static_cast<std::uint8_t>((device->registers[offset] & ~kept) | (value & kept));
        ++device->writes[offset];
    }
}

void DisableInterrupts() { HostMachine.interruptsOn = false; }

void EnableInterrupts() { HostMachine.interruptsOn = true; }

// A UART raises its line while its transmitter interrupt is enabled and due
// and OUT2 lets it out; each look takes it once, as a handler that ends the
// interrupt would, and takes every request the controller held.
std::uint8_t IrqsDelivered()
{
    ++HostMachine.looks;
    if (HostMachine.interruptsOn)
        ++HostMachine.looksWithInterruptsOn;
    std::uint8_t lines = static_cast<std::uint8_t>(HostMachine.noiseLines | HostMachine.requestLines);
    HostMachine.requestLines = 0;
    for (PretendUart& uart : HostMachine.uarts)
        if (uart.irq >= 2 && uart.irq <= 7 && (uart.modemControl & Out2) != 0 &&
            (uart.interruptEnable & TransmitterEmpty) != 0 && uart.transmitterEmptyDue)
            lines = static_cast<std::uint8_t>(lines | 1 << uart.irq);
    return static_cast<std::uint8_t>(lines & 0xFC);
}
