// The exit statuses beside the command line's: the DOS program's when it
// runs without arguments or cannot run at all, and those only the host
// build has. Neither program prints the first list; the documents state it
// and are checked against it, and --help lists the second.
#pragma once

#include <cstdint>

#include "commandline/exit_statuses.h"

extern const ExitStatus DosProgramStatuses[];
extern const std::uint16_t DosProgramStatusCount;

extern const ExitStatus HostStatuses[];
extern const std::uint16_t HostStatusCount;
