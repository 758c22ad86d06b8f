// The serial-port probe, against pretend UARTs: what it reports for each
// kind of chip and line, and that it leaves every register, the interrupt
// flag and the controller as it found them, sending nothing.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "ports/io_ports_host.h"
#include "ports/uart_probe.h"

namespace {

std::string Words(const UartReport& report)
{
    LocalText text;
    AppendUartReport(text, report);
    return std::string(reinterpret_cast<const char*>(text.bytes), text.length);
}

// The registers a program can see and set, for comparing before and after.
std::string Registers(const PretendUart& u)
{
    char out[64];
    std::snprintf(out, sizeof out, "DL %02X%02X IER %02X FIFO %d LCR %02X MCR %02X SCR %02X", u.divisorHigh,
                  u.divisorLow, u.interruptEnable, u.fifoOn, u.lineControl, u.modemControl, u.scratch);
    return out;
}

struct Case {
    const char* what;
    PretendChip chip;
    int irq;
    std::uint8_t lineControl, modemControl, interruptEnable, scratch;
    bool fifoOn;
    const char* words;
};

} // namespace

TEST(UartDecisions, TypeFromTheScratchRegisterAndTheFifoBits)
{
    EXPECT_EQ(UartType(false, 0x00), Uart8250);
    EXPECT_EQ(UartType(false, 0xC0), Uart8250) << "no chip without a scratch register has a FIFO";
    EXPECT_EQ(UartType(true, 0x00), Uart16450);
    EXPECT_EQ(UartType(true, 0x80), Uart16550);
    EXPECT_EQ(UartType(true, 0xC0), Uart16550A);
    EXPECT_EQ(UartType(true, 0x40), Uart16450) << "bits no chip gives are no FIFO";
}

TEST(UartDecisions, AnIrqOnlyWhenOneLineAnsweredBothTimesAndNotWithout)
{
    struct Irq { std::uint8_t noise, first, second; int irq; };
    const Irq cases[] = {
        {0x00, 0x10, 0x10, 4}, {0x00, 0x08, 0x08, 3}, {0x00, 0x04, 0x04, 2}, {0x00, 0x80, 0x80, 7},
        {0x00, 0x00, 0x00, 0},   // nothing delivered: IRQ ?
        {0x10, 0x10, 0x10, 0},   // the line answers without the UART too
        {0x00, 0x18, 0x18, 0},   // two lines at once
        {0x08, 0x18, 0x18, 4},   // another device's line taken out
        {0x00, 0x10, 0x08, 0},   // not the same line twice
        {0x00, 0x10, 0x00, 0},   // only once
    };
    for (const Irq& c : cases)
        EXPECT_EQ(IrqFrom(c.noise, c.first, c.second), c.irq)
            << std::hex << int(c.noise) << " " << int(c.first) << " " << int(c.second);
}

TEST(UartDecisions, OnlyAddressesOfPortsAreWrittenTo)
{
    EXPECT_TRUE(IsProbedAddress(0x3F8));
    EXPECT_TRUE(IsProbedAddress(0x100));
    EXPECT_TRUE(IsProbedAddress(0xD000)) << "a PCI card's port";
    EXPECT_FALSE(IsProbedAddress(0x0020)) << "the interrupt controller";
    EXPECT_FALSE(IsProbedAddress(0x00F8));
    EXPECT_FALSE(IsProbedAddress(0x3F9)) << "not on a UART's eight";
    EXPECT_FALSE(IsProbedAddress(0));
}

TEST(UartProbe, ReportsEachChipAndLeavesEveryRegisterAsFound)
{
    const Case cases[] = {
        {"16550A on IRQ 4", PretendChip::Chip16550A, 4, 0x03, 0x00, 0x00, 0x00, false, " 16550A IRQ 4"},
        {"16550A, FIFO already on", PretendChip::Chip16550A, 3, 0x03, 0x03, 0x00, 0x5A, true, " 16550A IRQ 3"},
        {"16550 with the unusable FIFO", PretendChip::Chip16550, 5, 0x1B, 0x01, 0x00, 0x00, false, " 16550 IRQ 5"},
        {"16450", PretendChip::Chip16450, 7, 0x03, 0x02, 0x00, 0xFF, false, " 16450 IRQ 7"},
        {"8250", PretendChip::Chip8250, 2, 0x07, 0x00, 0x00, 0x00, false, " 8250 IRQ 2"},
        {"a UART that raises no line", PretendChip::Chip16450, 0, 0x03, 0x00, 0x00, 0x12, false, " 16450 IRQ ?"},
        {"the divisor latch left on", PretendChip::Chip16550A, 4, 0x83, 0x00, 0x00, 0x00, false, " 16550A IRQ 4"},
        {"an interrupt on, OUT2 off: not in use", PretendChip::Chip16550A, 4, 0x03, 0x03, 0x01, 0x00, false,
         " 16550A IRQ 4"},
        {"in use by a resident program", PretendChip::Chip16550A, 4, 0x03, 0x0B, 0x01, 0x33, true, " in use"},
        // A driver that wants every interrupt: received data, transmitter
        // empty, line status and modem status.
        {"in use, every interrupt on", PretendChip::Chip16550A, 4, 0x03, 0x0B, 0x0F, 0x00, true, " in use"},
        {"in use, OUT1 and DTR too", PretendChip::Chip8250, 3, 0x03, 0x0F, 0x0F, 0x00, false, " in use"},
    };
    for (const Case& c : cases) {
        ResetHostMachine();
        PretendUart uart = MakePretendUart(0x3E8, c.chip, c.irq);
        uart.lineControl = c.lineControl;
        uart.modemControl = c.modemControl;
        uart.interruptEnable = c.interruptEnable;
        uart.scratch = c.chip == PretendChip::Chip8250 ? 0 : c.scratch;
        uart.fifoOn = c.fifoOn;
        uart.divisorLow = 0x60;   // 1200 baud
        HostMachine.uarts.push_back(uart);
        const std::string before = Registers(uart);
        const std::uint8_t mask = HostMachine.interruptMask;

        EXPECT_EQ(Words(ProbeUart(0x3E8)), c.words) << c.what;
        const PretendUart& after = HostMachine.uarts.back();
        EXPECT_EQ(Registers(after), before) << c.what;
        EXPECT_EQ(after.bytesSent, 0) << c.what << ": nothing is sent";
        EXPECT_TRUE(HostMachine.interruptsOn) << c.what;
        EXPECT_EQ(HostMachine.looksWithInterruptsOn, 0) << c.what;
        EXPECT_EQ(HostMachine.interruptMask, mask) << c.what;
        EXPECT_EQ(HostMachine.requestLines, 0) << c.what << ": no request is left for the next program";
    }
}

// A request the controller held before the probe (a line raised while it was
// masked) is taken first, not counted as another device's noise; the one
// that dropping OUT2 leaves is taken before the probe ends.
TEST(UartProbe, NoRequestIsTakenForNoiseOrLeftBehind)
{
    struct Pending { std::uint8_t lines; const char* words; };
    const Pending cases[] = {
        {0x10, " 16550A IRQ 4"},   // on the UART's own line
        {0x20, " 16550A IRQ 4"},   // on another line
        {0xFC, " 16550A IRQ 4"},   // on every line
        {0x00, " 16550A IRQ 4"},
    };
    for (const Pending& c : cases) {
        ResetHostMachine();
        HostMachine.requestLines = c.lines;
        EXPECT_EQ(Words(ProbeUart(0x3F8)), c.words) << std::hex << int(c.lines);
        EXPECT_EQ(HostMachine.requestLines, 0) << std::hex << int(c.lines);
    }
}

// A card that is no UART, at a UART's address: its offset 1 keeps the low
// four bits written and reads the others as 1, offset 2 reads as a UART's
// identification with nothing pending. It is no UART, and only the two
// registers the first look needs are written, and put back.
TEST(UartProbe, ADeviceWhoseOffsetOneIsNotAnInterruptEnableIsNoUart)
{
    ResetHostMachine();
    PretendDevice device{};
    device.base = 0x2E8;
    device.registers = {0x00, 0xF5, 0x01, 0x03, 0x00, 0x60, 0x00, 0x00};
    device.keptBits = {0xFF, 0x0F, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF};
    HostMachine.devices.push_back(device);
    EXPECT_EQ(Words(ProbeUart(0x2E8)), " no UART");
    const PretendDevice& after = HostMachine.devices.back();
    EXPECT_EQ(after.registers, device.registers) << "every register as found";
    const std::array<int, 8> writes = {0, 2, 0, 2, 0, 0, 0, 0};
    EXPECT_EQ(after.writes, writes) << "line control and offset 1, each written and put back";
    EXPECT_EQ(HostMachine.looks, 0);
}

TEST(UartProbe, InUseMeansOnlyReadAndNoLookAtTheLines)
{
    ResetHostMachine();
    PretendUart uart = MakePretendUart(0x2E8, PretendChip::Chip16550A, 3);
    uart.modemControl = 0x0B;
    uart.interruptEnable = 0x05;
    HostMachine.uarts.push_back(uart);
    EXPECT_EQ(Words(ProbeUart(0x2E8)), " in use");
    EXPECT_EQ(HostMachine.looks, 0);
}

TEST(UartProbe, NoUartWhereTheBusFloatsAndNothingWhereItMustNotWrite)
{
    ResetHostMachine();
    EXPECT_EQ(Words(ProbeUart(0x3E8)), " no UART") << "nothing at 3E8 reads FFh";
    EXPECT_EQ(HostMachine.looks, 0);
    EXPECT_EQ(Words(ProbeUart(0x0020)), " not probed");
    EXPECT_EQ(Words(ProbeUart(0x3F9)), " not probed");
    EXPECT_TRUE(HostMachine.interruptsOn);
}

TEST(UartProbe, AnotherDevicesLineIsNotTakenForTheUarts)
{
    ResetHostMachine();
    HostMachine.noiseLines = 0x20;   // IRQ 5 at every look
    EXPECT_EQ(Words(ProbeUart(0x3F8)), " 16550A IRQ 4");
    HostMachine.uarts[0].irq = 5;    // the UART on that very line
    EXPECT_EQ(Words(ProbeUart(0x3F8)), " 16550A IRQ ?") << "a wrong number is worse than none";
}

TEST(UartProbe, TheSameAddressTwiceGivesTheSameAnswer)
{
    ResetHostMachine();
    const std::string first = Words(ProbeUart(0x2F8));
    EXPECT_EQ(Words(ProbeUart(0x2F8)), first);
    EXPECT_EQ(first, " 16550A IRQ 3");
}
