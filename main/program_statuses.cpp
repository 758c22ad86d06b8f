// The full-screen DOS program's exit statuses, and the host build's own.
// The host's come from the list of statuses shells know (sysexits), which
// no count of slots takes.
#include "main/program_statuses.h"

const ExitStatus DosProgramStatuses[] = {
    {"0", "the full-screen program ended: after the farewell, or by Esc, Ctrl-C or Ctrl-Break"},
    {"255", "COMTAB cannot run: too little memory or, for the full-screen program, not an "
            "80-column text mode or input not from the keyboard; it changes nothing"},
};

const std::uint16_t DosProgramStatusCount = sizeof DosProgramStatuses / sizeof DosProgramStatuses[0];

const ExitStatus HostStatuses[] = {
    {"0", "the full-screen program ended (after the farewell, by Esc or Ctrl-C, or when the "
          "terminal went away), or --help or --version"},
    {"64", "a first argument starting with -- other than --help, --version or -- alone, or "
           "anything after --help or --version"},
    {"69", "no controlling terminal, one smaller than 80x24, or one that cannot place its cursor"},
    {"74", "the text of --help or --version, or the command line's listing or usage, could not be "
           "written in full (a full disk, a closed pipe)"},
};

const std::uint16_t HostStatusCount = sizeof HostStatuses / sizeof HostStatuses[0];
