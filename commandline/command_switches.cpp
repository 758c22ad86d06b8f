// The command line's switches and forms, one entry each.
#include "commandline/command_switches.h"

const CommandSwitch CommandSwitches[] = {
    {"/L", "list each slot's address, or none", ListTable},
    {"/F", "give each empty slot its usual address (3F8, 2F8, 3E8, 2E8)", FillSlots},
    {"COMn=address", "set slot n (1 to 4) to 1 to 4 hex digits, e.g. COM3=3E8", SlotForm},
    {"COMn=0", "empty slot n", SlotForm},
    {"/P", "probe each address; /F /P fills only where a UART answers", ProbeUarts},
    {"/E", "set the equipment word's port count and missing timeouts", SetEquipmentCount},
    {"/Q", "list nothing (with /F, /E or COMn=)", ListNothing},
    {"/?", "this text (also /H and /HELP)", ShowUsage},
    {"/H", 0, ShowUsage},
    {"/HELP", 0, ShowUsage},
};

static_assert(sizeof CommandSwitches == CommandSwitchCount * sizeof CommandSwitches[0],
              "CommandSwitchCount must count the table's entries");
