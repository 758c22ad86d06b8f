// The command line's switches and forms, one entry each.
#include "commandline/command_switches.h"

const CommandSwitch CommandSwitches[] = {
    {"/L", "list the table: each slot's address, or none", ListTable},
    {"/F", "fill each empty slot with its usual address", FillSlots},
    {"COMn=address", "set slot n (1 to 4) to 1 to 4 hex digits, e.g. COM3=3E8", SlotForm},
    {"COMn=0", "empty slot n", SlotForm},
    {"/P", "probe each address; /F /P fills only where a UART answers", ProbeUarts},
    {"/E", "set the equipment word's port count and any missing timeouts", SetEquipmentCount},
    {"/Q", "list nothing (with /F, /E or COMn=)", ListNothing},
    {"/?", "this text (so do /H and /HELP)", ShowUsage},
    {"/H", 0, ShowUsage},
    {"/HELP", 0, ShowUsage},
};

const std::uint16_t CommandSwitchCount = sizeof CommandSwitches / sizeof CommandSwitches[0];
