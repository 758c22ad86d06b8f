// Listing the table as it reads after the run's writes.
#include "main/slot_listing.h"

#include "kit/hex_text.h"
#include "main/stream_lines.h"
#include "ports/port_table.h"

namespace {
const char SlotName[] = "COM0 ";
const char EmptySlot[] = "none";
const char WrittenMark[] = " (written)";
// " (2F8 is COM1)": why the fill left a slot empty.
const char HeldStart[] = " (";
const char HeldMiddle[] = " is COM0)";

// At module level: on the stack it would cost the 8086 build a constructor
// call.
Text ListingLine;
}

void WriteSlotListing(std::uint16_t writtenSlots, bool filled)
{
    PortAddress portAddress;
    ReadPortTable(portAddress);
    std::uint16_t bit = 2;
    for (std::int16_t k = 1; k <= SlotCount; ++k, bit = static_cast<std::uint16_t>(bit << 1)) {
        Assign(ListingLine, SlotName);
        ListingLine.bytes[3] = static_cast<unsigned char>('0' + k);
        if (portAddress[k] == 0)
            Append(ListingLine, EmptySlot);
        else
            AppendHexAddress(ListingLine, portAddress[k]);
        // After a fill, a slot is only empty when another slot holds its
        // standard address: the table read now is the one the fill saw.
        if (filled && portAddress[k] == 0) {
            Append(ListingLine, HeldStart);
            Append(ListingLine, StandardTexts[k]);
            Append(ListingLine, HeldMiddle);
            ListingLine.bytes[ListingLine.length - 2] =
                static_cast<unsigned char>('0' + SlotHolding(portAddress, StandardValue(k)));
        }
        if (writtenSlots & bit)
            Append(ListingLine, WrittenMark);
        WriteStreamLine(StandardOutput, ListingLine);
    }
}
