// The same arguments in either file: a table that CONFIG.SYS has set is
// set again by AUTOEXEC.BAT at no cost. Neither probes, since a card that
// is no UART may answer at a port's address (some display adapters use
// 2E8h), and a probe writes to its registers.
#include "main/start_up_lines.h"

const char AutoexecLine[] = "COMTAB /F /Q";
const char ConfigSysLine[] = "DEVICE=C:\\COMTAB.SYS /F /Q";
const char ProbeLeftOut[] = "/P is left out: probing writes to each address and may disturb another card";
