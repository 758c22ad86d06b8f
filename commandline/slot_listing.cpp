// Listing the table as it reads after the run's writes.
#include "commandline/slot_listing.h"

#include "base/hex_text.h"
#include "commandline/stream_lines.h"
#include "ports/port_table.h"
#include "ports/uart_probe.h"

namespace {
const char SlotName[] = "COM0 ";
const char EmptySlot[] = "none";
const char WrittenMark[] = " (written)";
// " (2F8 is COM1)" and " (no UART at 2E8)": why the fill left a slot empty.
const char ReasonStart[] = " (";
const char HeldMiddle[] = " is COM0)";
// The reason's closing bracket, HeldMiddle's last byte: an offset, which
// the 8086 build adds where the text is named.
enum { CloseAt = sizeof HeldMiddle - 2 };
const char NoUartAt[] = "no UART at ";
const char SharedWith[] = " shared with COM0";
const char EquipmentStart[] = "serial ports in the equipment word: 0";
const char WasStart[] = " (was 0)";
// Only a timeout that was 0 is changed; the new one in two hex digits,
// written as the three of 100h more, whose 1 the blank then takes.
const char TimeoutStart[] = "COM0 timeout:";
const std::int16_t TimeoutDigits = 0x100;

// At module level: on the stack it would cost the 8086 build a constructor
// call.
UNZEROED(Text ListingLine);
// With a probe, what answers at each slot's address; an empty slot's
// address, 0, is not probed and has no IRQ.
UartReport Reports[SlotCount + 1];
// The table as the listing reads it, beside the reports: the helpers below
// take both from here rather than as arguments.
PortAddress ListedAddress;
// The slots written, as WriteSlotListing is given them, at module level:
// kept in the argument, they would cost the 8086 build a stack frame.
std::uint16_t WrittenLeft;

// The line named once, here: each caller then passes the words alone.
void AppendToListing(const char* words) { Append(ListingLine, words); }

// words with their digit 0 made digit.
void AppendDigitToListing(const char* words, std::int16_t digit) { AppendWithDigit(ListingLine, words, digit); }

// ListingLine anew: start with its digit 0 made digit. Emptied in place,
// not by Clear, which wpp would call.
void StartListingLine(const char* start, std::int16_t digit)
{
    ListingLine.length = 0;
    AppendDigitToListing(start, digit);
}

// An address in hex: the line named once here as well.
void AppendHexToListing(std::int16_t value) { AppendHexAddress(ListingLine, value); }

void WriteListingLine() { WriteStreamLine(StandardOutput, ListingLine); }

// What answers at slot k's address, and the first other slot whose UART, at
// another address, raises the same known line: two UARTs on one ISA
// interrupt line cannot both be driven by interrupts at once. A slot naming
// the same address is the same UART.
void AppendProbeWords(std::int16_t k)
{
    const UartReport& report = Reports[k];
    AppendUartReport(ListingLine, report);
    // The line read once, not from the report at each turn.
    const std::int16_t irq = report.irq;
    const std::int16_t address = ListedAddress[k];
    for (std::int16_t j = 1; irq != 0 && j <= SlotCount; ++j)
        if (Reports[j].irq == irq && ListedAddress[j] != address) {
            AppendDigitToListing(SharedWith, j);
            return;
        }
}

// After a fill, a slot is only empty when another slot holds its standard
// address or, with a probe, no UART answered there: the table read now is
// the one the fill saw.
// The changes come whole: a bool alone would take a byte on the stack, as
// only AX to DX of the 8086's registers have halves.
void AppendReason(std::int16_t k, const SlotChanges& changes)
{
    const std::int16_t standard = StandardValues[k];
    const std::int16_t holder = SlotHolding(ListedAddress, standard);
    if (holder == 0 && !changes.probe)
        return;
    AppendToListing(ReasonStart);
    if (holder == 0)
        AppendToListing(NoUartAt);
    AppendHexToListing(standard);
    if (holder != 0) {
        AppendDigitToListing(HeldMiddle, holder);
    } else {
        AppendToListing(HeldMiddle + CloseAt);
    }
}

} // namespace

void WriteSlotListing(std::uint16_t writtenSlots, const SlotChanges& changes)
{
    WrittenLeft = writtenSlots;
    ReadPortTable(ListedAddress);
    for (std::int16_t k = 1; changes.probe && k <= SlotCount; ++k)
        Reports[k] = ProbeUart(static_cast<std::uint16_t>(ListedAddress[k]));
    // Slot k's bit of WrittenLeft is moved down to bit 1 on its turn: one
    // value fewer to keep than a bit of its own.
    for (std::int16_t k = 1; k <= SlotCount; ++k, WrittenLeft = static_cast<std::uint16_t>(WrittenLeft >> 1)) {
        StartListingLine(SlotName, k);
        if (ListedAddress[k] == 0) {
            AppendToListing(EmptySlot);
            if (changes.fill)
                AppendReason(k, changes);
        } else {
            AppendHexToListing(ListedAddress[k]);
            if (changes.probe)
                AppendProbeWords(k);
        }
        if (WrittenLeft & 2)
            AppendToListing(WrittenMark);
        WriteListingLine();
    }
}

void WriteEquipmentLine(const EquipmentCount& count)
{
    StartListingLine(EquipmentStart, count.now);
    if (count.was != count.now)
        AppendDigitToListing(WasStart, count.was);
    WriteListingLine();
}

void WriteTimeoutLines(const TimeoutChanges& changes)
{
    std::uint16_t bit = 2;
    for (std::int16_t k = 1; k <= SlotCount; ++k, bit = static_cast<std::uint16_t>(bit << 1)) {
        if ((changes.slots & bit) == 0)
            continue;
        StartListingLine(TimeoutStart, k);
        AppendHexToListing(static_cast<std::int16_t>(TimeoutDigits + changes.value));
        ListingLine.bytes[sizeof TimeoutStart - 1] = static_cast<unsigned char>(' ');
        AppendToListing(WasStart);
        WriteListingLine();
    }
}
