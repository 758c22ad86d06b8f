// The same arguments in either file: a table that CONFIG.SYS has set is
// set again by AUTOEXEC.BAT at no cost. Neither probes, since a card that
// is no UART may answer at a port's address (some display adapters use
// 2E8h), and a probe writes to its registers. Both bring the BIOS's other
// records of its ports in line: a BIOS that gave an INT 14h timeout only
// to the ports it found answers every call on a filled one with "timed
// out", and programs that read the equipment word's count miss it.
#include "commandline/start_up_lines.h"

const char AutoexecLine[] = "COMTAB /F /E /Q";
const char ConfigSysLine[] = "DEVICE=C:\\COMTAB.SYS /F /E /Q";
const char ProbeLeftOut[] = "/P is left out: probing writes to each address and may disturb another card";
const char EquipmentKept[] = "/E is in: a filled port gets an INT 14h timeout; the equipment word counts it";
