// The usage text, as a table of lines: every switch and COMn= form has a
// line of its own, starting with it, so that the table can be read back.
// At most 22 lines of at most 79 columns, so that it fits one DOS screen
// with the prompt, and no line ends in the last column (which would wrap).
#include "main/usage.h"

#include "main/stream_lines.h"

namespace {

const char Indent[] = "  ";
const std::uint16_t RestColumn = 16;   // from 0: after the indent and the start

} // namespace

const UsageLine UsageLines[] = {
    {0, "Usage: COMTAB [/L] [/F] [/P] [/E] [/Q] [COMn=address ...]"},
    {0, "COMTAB alone is the full-screen program: it shows the BIOS table of COM1 to"},
    {0, "COM4 and asks about each empty slot. With arguments it runs unattended:"},
    {"/L", "list the table: each slot's address, or none"},
    {"/F", "fill each empty slot with its usual address"},
    {"COMn=address", "set slot n (1 to 4) to 1 to 4 hex digits, e.g. COM3=3E8"},
    {"COMn=0", "empty slot n"},
    {"/P", "probe each address; /F /P fills only where a UART answers"},
    {"/E", "set the equipment word's count of serial ports to the table's"},
    {"/Q", "list nothing (with /F, /E or COMn=)"},
    {"/?", "this text (so do /H and /HELP)"},
    {0, "/F, /E and COMn= list the table after writing it; nothing is written unless"},
    {0, "the whole line is good. Usual addresses: COM1 3F8, COM2 2F8, COM3 3E8,"},
    {0, "COM4 2E8. Switches take / or - in either case."},
    {0, "ERRORLEVEL:"},
    {"0 to 4", "the number of slots /F filled (0 without /F)"},
    {"255", "a bad command line, which changes nothing"},
    {0, "In AUTOEXEC.BAT, to fill the slots where a UART answers, quietly:"},
    {"COMTAB /F /P /E /Q", ""},
};

const std::uint16_t UsageLineCount = sizeof UsageLines / sizeof UsageLines[0];

void WriteUsage(Text& line)
{
    for (std::uint16_t i = 0; i < UsageLineCount; ++i) {
        Clear(line);
        const UsageLine& usage = UsageLines[i];
        if (usage.start != 0) {
            Append(line, Indent);
            Append(line, usage.start);
            while (line.length < RestColumn)
                Append(line, static_cast<unsigned char>(' '));
        }
        Append(line, usage.rest);
        WriteStreamLine(StandardOutput, line);
    }
}
