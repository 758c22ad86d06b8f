// Prints the command line's switches and forms, one a line, as the
// program's own table holds them: what the documents are checked against.
#include <cstdio>

#include "commandline/command_switches.h"

int main()
{
    for (std::uint16_t k = 0; k < CommandSwitchCount; ++k)
        std::printf("%s\n", CommandSwitches[k].form);
    return 0;
}
