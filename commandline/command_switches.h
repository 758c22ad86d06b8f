// Every switch and form of the command line, in the order the usage lists
// them: the parser takes a switch only when it is here, and the usage and
// the documents name what is here.
#pragma once

#include <cstdint>

// What a switch asks for. SlotForm marks the COMn= forms, which are listed
// here but taken apart by the parser's own rule.
enum SwitchAction {
    ListTable,
    FillSlots,
    ProbeUarts,
    SetEquipmentCount,
    ListNothing,
    ShowUsage,
    SlotForm
};

struct CommandSwitch {
    const char* form;      // as the usage writes it; a switch in upper case after /
    const char* summary;   // its line in the usage; null for another spelling of one listed
    std::uint8_t action;   // a SwitchAction
};

// The count is known here, where the parser finds the table's end, so that
// the end is a constant rather than a multiply at run time; the table's
// definition is checked against it.
const std::uint16_t CommandSwitchCount = 10;
extern const CommandSwitch CommandSwitches[CommandSwitchCount];
