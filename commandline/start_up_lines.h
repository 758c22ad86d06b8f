// The lines recommended for a PC's start-up files, why /P is not in them
// and why /E is: the usage prints them from here, and the documents are
// checked against them.
#pragma once

extern const char AutoexecLine[];     // for AUTOEXEC.BAT
extern const char ConfigSysLine[];    // for CONFIG.SYS
extern const char ProbeLeftOut[];     // why neither probes
extern const char EquipmentKept[];    // why both give /E
