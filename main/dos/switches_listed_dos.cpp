// Where the DOS programs' refusals send the user for the switches.
#include "commandline/switches_listed.h"

const char SwitchesListed[] = " (COMTAB /? lists them)";
