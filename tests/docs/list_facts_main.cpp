// Prints the facts that several documents state, as the program's own
// lists hold them, one a line, tab-separated, for the documents' check:
//   status PROGRAM STATUS MEANING   PROGRAM: command, dos, host
//   line WHERE LINE                 WHERE: autoexec, config, probe, equipment
//   word WORD MEANING
//   lists FORM                      a switch or form after which /Q is taken
// The last are asked of the parser itself: a form lists the table after
// writing when "FORM /Q" is a good line that asks for no usage, since /Q
// with nothing to list is refused.
#include <cstdio>
#include <cstring>

#include "commandline/command_line.h"
#include "commandline/command_switches.h"
#include "commandline/exit_statuses.h"
#include "commandline/listing_words.h"
#include "main/program_statuses.h"
#include "commandline/start_up_lines.h"

namespace {

void PrintStatuses(const char* program, const ExitStatus* statuses, std::uint16_t count)
{
    for (std::uint16_t k = 0; k < count; ++k)
        std::printf("status\t%s\t%s\t%s\n", program, statuses[k].status, statuses[k].meaning);
}

// The COMn= forms are tried as a slot that any table takes.
bool ListsAfterWriting(const char* form)
{
    char line[64];
    const bool slot = std::strncmp(form, "COMn=", 5) == 0;
    std::snprintf(line, sizeof line, "%s /Q", slot ? "COM1=3F8" : form);
    CommandTail tail;
    tail.bytes = reinterpret_cast<const unsigned char*>(line);
    tail.length = static_cast<std::uint16_t>(std::strlen(line));
    CommandRequest request;
    CommandProblem problem;
    return ParseCommandLine(tail, request, problem) && (request.switches & 1 << ShowUsage) == 0;
}

} // namespace

int main()
{
    PrintStatuses("command", CommandStatuses, CommandStatusCount);
    PrintStatuses("dos", DosProgramStatuses, DosProgramStatusCount);
    PrintStatuses("host", HostStatuses, HostStatusCount);
    std::printf("line\tautoexec\t%s\nline\tconfig\t%s\nline\tprobe\t%s\nline\tequipment\t%s\n", AutoexecLine,
                ConfigSysLine, ProbeLeftOut, EquipmentKept);
    for (std::uint16_t k = 0; k < ListingWordCount; ++k)
        std::printf("word\t%s\t%s\n", ListingWords[k].word, ListingWords[k].meaning);
    for (std::uint16_t k = 0; k < CommandSwitchCount; ++k)
        if (ListsAfterWriting(CommandSwitches[k].form))
            std::printf("lists\t%s\n", CommandSwitches[k].form);
    return 0;
}
