// The usage text, as a table of lines, with the switches' own table where
// the entry {0, 0} stands and the exit statuses' where {StatusLines, 0}
// does: every switch and COMn= form has a line of its own, starting with
// it, and so has every ERRORLEVEL.
// At most 22 lines of at most 79 columns, so that it fits one DOS screen
// with the prompt, and no line ends in the last column (which would wrap).
#include "commandline/usage.h"

#include "commandline/command_switches.h"
#include "commandline/exit_statuses.h"
#include "commandline/start_up_lines.h"
#include "commandline/stream_lines.h"

namespace {
const char Indent[] = "  ";
const std::uint16_t RestColumn = 16;   // from 0: after the indent and the start
const char StatusLines[] = "";          // marks where the exit statuses go
} // namespace

const UsageLine UsageLines[] = {
    {0, "Usage: COMTAB [/L] [/F] [/P] [/E] [/Q] [COMn=address ...]"},
    {0, "COMTAB alone shows the BIOS table of COM1 to COM4 full-screen and asks about"},
    {0, "each empty slot. With arguments (/ or -, either case) it runs unattended:"},
    {0, 0},   // the switches, from their own table
    {0, "/F, /E and COMn= list the table after writing; a bad line writes nothing."},
    {0, "ERRORLEVEL:"},
    {StatusLines, 0},
    {0, "At boot (COMTAB.SYS is the driver form):"},
    {"AUTOEXEC.BAT", AutoexecLine},
    {"CONFIG.SYS", ConfigSysLine},
    {0, ProbeLeftOut},
    {0, EquipmentKept},
};

const std::uint16_t UsageLineCount = sizeof UsageLines / sizeof UsageLines[0];

namespace {

void WriteLine(Text& line, const char* start, const char* rest)
{
    line.length = 0;   // not Clear (base/text.h)
    if (start != 0) {
        Append(line, Indent);
        Append(line, start);
        while (line.length < RestColumn)
            Append(line, static_cast<unsigned char>(' '));
    }
    Append(line, rest);
    WriteStreamLine(StandardOutput, line);
}

} // namespace

// Each table walked by a pointer to its entry, up to its end as a
// constant: an index would cost the 8086 build a multiply at each entry.
void WriteUsage(Text& line)
{
    for (const UsageLine* usage = UsageLines; usage != UsageLines + UsageLineCount; ++usage) {
        if (usage->rest != 0) {
            WriteLine(line, usage->start, usage->rest);
        } else if (usage->start == StatusLines) {
            for (const ExitStatus* status = CommandStatuses; status != CommandStatuses + CommandStatusCount; ++status)
                WriteLine(line, status->status, status->meaning);
        } else {
            for (const CommandSwitch* entry = CommandSwitches; entry != CommandSwitches + CommandSwitchCount; ++entry)
                if (entry->summary != 0)
                    WriteLine(line, entry->form, entry->summary);
        }
    }
}
