// Listing the table as it reads after the run's writes.
#include "main/slot_listing.h"

#include "kit/hex_text.h"
#include "main/stream_lines.h"
#include "ports/port_table.h"

namespace {
const std::int16_t SlotCount = 4;
const char SlotName[] = "COM";
const char EmptySlot[] = "none";
const char WrittenMark[] = " (written)";
}

void WriteSlotListing(const bool written[5])
{
    PortAddress portAddress;
    ReadPortTable(portAddress);
    Text line;
    for (std::int16_t k = 1; k <= SlotCount; ++k) {
        Assign(line, SlotName);
        Append(line, static_cast<unsigned char>('0' + k));
        Append(line, static_cast<unsigned char>(' '));
        if (portAddress[k] == 0)
            Append(line, EmptySlot);
        else
            AppendHexAddress(line, portAddress[k]);
        if (written[k])
            Append(line, WrittenMark);
        WriteStreamLine(StandardOutput, line);
    }
}
