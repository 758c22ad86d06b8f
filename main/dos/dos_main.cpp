// The DOS entry, called by the start-up code once .bss is zeroed (and, in
// the g++ build, any static constructors have run): the full-screen program
// for an empty or blank command tail, the unattended actions for any other.
// Both DOS compilers build this file; each has its own spelling of the
// services.
#include "kit/compiler.h"
#include "main/command_tail.h"
#include "main/run_command_line.h"
#include "main/run_utility.h"

#if defined(__WATCOMC__)
#include "console/pc/dos_calls_watcom.h"
#else
#include "console/pc/dos_calls_gcc.h"
#endif

extern "C" NO_RETURN void DosMain();

void DosMain()
{
    const CommandTail tail = TailInPrefix(DosProgramPrefix() + PrefixTailOffset);
    if (!HasArguments(tail))
        RunUtility();
    DosEndProcess(RunCommandLine(tail));
}
