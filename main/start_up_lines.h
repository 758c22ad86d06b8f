// The lines recommended for a PC's start-up files, and why /P is not in
// them: the usage prints them from here, and the documents are checked
// against them.
#pragma once

extern const char AutoexecLine[];     // for AUTOEXEC.BAT
extern const char ConfigSysLine[];    // for CONFIG.SYS
extern const char ProbeLeftOut[];     // why neither probes
