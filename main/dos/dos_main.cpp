// The DOS entry, called by the start-up code once .bss is zeroed and the
// static constructors have run.
#include "kit/compiler.h"
#include "main/run_utility.h"

extern "C" NO_RETURN void DosMain();

void DosMain() { RunUtility(); }
