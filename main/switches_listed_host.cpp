// Where the host build's refusals send the user for the switches.
#include "commandline/switches_listed.h"

const char SwitchesListed[] = " (comtab --help lists them)";
