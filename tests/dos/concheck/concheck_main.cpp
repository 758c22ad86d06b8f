// CONCHECK.COM: performs the console script in SCRIPT.TXT, in the current
// folder (tests/support/console_script.h), on the PC console, for the test
// harness to dump the screen after it. The console is
// console/pc/console_pc.cpp as COMTAB.COM has it, and so is the start-up
// (main/dos/crt0.S or crt0.asm), which calls DosMain.
//
// Every cell the script reads is read again from the BIOS, at that cell,
// with the BIOS's cursor put back afterwards (AH=0Fh, 03h, 02h, 08h, 02h),
// once the blanks a clear still owes are out: the console answers from the
// copy it keeps where it can, and the copy must be the screen.
//
// Before anything else it looks at its .bss, which the start-up must have
// zeroed whole, whatever DOS left in the block (the test harness litters
// it).
//
// Exit status 0 once the script has run; 1 when SCRIPT.TXT cannot be read
// or holds 8192 bytes or more; 2 when a line of it is not an operation, and
// then nothing is performed; 3 when a cell read differs from the BIOS's,
// with the first such read on standard error; 4 when a byte of .bss was
// not 0 at the start; 255 when StartConsole
// refuses, with its reason on standard error. Both DOS compilers build this
// file.
#include "base/compiler.h"
#include "base/text.h"
#include "console/console.h"
#include "console/pc/console_pc.h"
#include "tests/support/console_script.h"

#if defined(__WATCOMC__)
#include "console/pc/dos_calls_watcom.h"
#include "console/pc/video_bios_watcom.h"
#include "tests/dos/concheck/script_file_watcom.h"
#else
#include "console/pc/dos_calls_gcc.h"
#include "console/pc/video_bios_gcc.h"
#include "tests/dos/concheck/script_file_gcc.h"
#endif

extern "C" NO_RETURN void DosMain();

// The bounds of .bss, from the linker script (main/dos/com.ld) or the
// start-up (main/dos/crt0.asm).
#if defined(__WATCOMC__)
extern "C" char BssStart[];
extern "C" char BssLimit[];
#else
extern "C" char __bss_start[];
extern "C" char __bss_end[];
#define BssStart __bss_start
#define BssLimit __bss_end
#endif

namespace {

const std::uint16_t ScriptCapacity = 8192;
const std::uint8_t Performed = 0;
const std::uint8_t NoScript = 1;
const std::uint8_t BadScript = 2;
const std::uint8_t ReadDiffers = 3;
const std::uint8_t BssNotZeroed = 4;
const std::uint8_t Refused = 255;
const char ScriptPath[] = "SCRIPT.TXT";
const char NewLine[] = "\r\n";

char Script[ScriptCapacity];

// The first cell read that the BIOS read otherwise, as a line for standard
// error: "char|attr ROW COLUMN: console HH, BIOS HH". Empty at start, as
// all .bss is.
Text Difference;

void AppendNumber(Text& text, std::uint16_t value, std::uint16_t base, std::uint16_t digits)
{
    const char Digits[] = "0123456789ABCDEF";
    std::uint16_t power = 1;
    while (--digits != 0)
        power = static_cast<std::uint16_t>(power * base);
    for (; power != 0; power = static_cast<std::uint16_t>(power / base))
        Append(text, static_cast<unsigned char>(Digits[value / power % base]));
}

void CheckWithBios(std::int16_t row, std::int16_t column, bool attribute, std::int16_t value)
{
    WritePendingBlanks();
    const std::uint8_t page = VideoActivePage();
    const std::uint16_t cursor = VideoReadCursorPosition(page);
    VideoSetCursorPosition(static_cast<std::uint16_t>((row - 1) << 8 | (column - 1)), page);
    const std::uint16_t cell = VideoReadCharAndAttribute(page);
    VideoSetCursorPosition(cursor, page);
    const std::int16_t bios = static_cast<std::int16_t>(attribute ? cell >> 8 : cell & 0xFF);
    if (bios == value || Difference.length != 0)
        return;
    Append(Difference, attribute ? "attr " : "char ");
    AppendNumber(Difference, static_cast<std::uint16_t>(row), 10, 2);
    Append(Difference, " ");
    AppendNumber(Difference, static_cast<std::uint16_t>(column), 10, 2);
    Append(Difference, ": console ");
    AppendNumber(Difference, static_cast<std::uint16_t>(value), 16, 2);
    Append(Difference, ", BIOS ");
    AppendNumber(Difference, static_cast<std::uint16_t>(bios), 16, 2);
}

void WriteError(const char* text)
{
    std::uint16_t length = 0;
    while (text[length] != 0)
        ++length;
    DosWriteHandle(2, text, length);
    DosWriteHandle(2, NewLine, 2);
}

// The bytes of SCRIPT.TXT, -1 when it cannot be read whole.
std::int16_t ReadScript()
{
    const std::int16_t handle = DosOpenForReading(ScriptPath);
    if (handle < 0)
        return -1;
    const std::int16_t length = DosReadHandle(handle, Script, ScriptCapacity);
    DosCloseHandle(handle);
    return length >= 0 && static_cast<std::uint16_t>(length) < ScriptCapacity ? length : -1;
}

} // namespace

bool BssIsZero()
{
    for (const char* byte = BssStart; byte != BssLimit; ++byte)
        if (*byte != 0)
            return false;
    return true;
}

void DosMain()
{
    if (!BssIsZero())
        DosEndProcess(BssNotZeroed);
    if (const char* refusal = StartConsole()) {
        WriteError(refusal);
        DosEndProcess(Refused);
    }
    const std::int16_t length = ReadScript();
    if (length < 0)
        DosEndProcess(NoScript);
    if (RunConsoleScript(Script, static_cast<std::uint16_t>(length), false) != 0)
        DosEndProcess(BadScript);
    RunConsoleScript(Script, static_cast<std::uint16_t>(length), true, CheckWithBios);
    // The harness dumps the BIOS's cursor, which the console moves only
    // when it needs it somewhere: a key wait puts it at the console's own,
    // as the program's end does. The end itself is DOS's, not EndProgram,
    // which would put back the cursor shape found and hide what the script
    // did to it.
    LocalText key;
    PollKey(key);
    if (Difference.length != 0) {
        DosWriteHandle(2, Difference.bytes, Difference.length);
        DosWriteHandle(2, NewLine, 2);
        DosEndProcess(ReadDiffers);
    }
    DosEndProcess(Performed);
}
