// The DOS entry, called by the start-up code once the memory is known to
// hold the program, .bss is zeroed and the break handler is in place (and,
// in the g++ build, any static constructors have run): the full-screen
// program for an empty or blank command tail, the unattended actions for
// any other. Both DOS compilers build this file; each has its own spelling
// of the services.
#include "console/pc/console_pc.h"
#include "base/compiler.h"
#include "commandline/command_tail.h"
#include "main/dos/stream_lines_pc.h"
#include "commandline/error_line.h"
#include "commandline/run_command_line.h"
#include "screens/run_utility.h"

#if defined(__WATCOMC__)
#include "console/pc/dos_calls_watcom.h"
// The tail's place in the prefix as the constant it is, which wpp loads
// at once; g++ would warn at an address this low (dos_calls_gcc.h), so its
// build adds the offset to the prefix as DosProgramPrefix hands it out.
#define PREFIX_TAIL reinterpret_cast<const unsigned char*>(PrefixTailOffset)
#else
#include "console/pc/dos_calls_gcc.h"
#define PREFIX_TAIL (DosProgramPrefix() + PrefixTailOffset)
#endif

extern "C" NO_RETURN void DosMain();

namespace {
// At module level: on the stack it would cost the 8086 build a frame.
UNZEROED(CommandTail Tail);
}

void DosMain()
{
    Tail = TailInPrefix(PREFIX_TAIL);
    if (!HasArguments(Tail)) {
        if (const char* refusal = StartConsole()) {
            WriteErrorLine(refusal);
            DosEndProcess(RefusedStatus);
        }
        RunUtility();
    }
    // The status stays the slots filled: the table is written all the same.
    const std::uint8_t status = RunCommandLine(Tail);
    if (StandardOutputFailed)
        WriteErrorLine(OutputFailureReason());
    DosEndProcess(status);
}
