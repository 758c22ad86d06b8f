// The DOS entry, called by the start-up code once .bss is zeroed.
#include "main/run_utility.h"

extern "C" [[noreturn]] void DosMain();

void DosMain() { RunUtility(); }
