// The command line's exit statuses, the same on DOS and on the host.
#include "commandline/exit_statuses.h"

const ExitStatus CommandStatuses[] = {
    {"0 to 4", "the number of slots /F filled (0 without /F)"},
    {"255", "a bad command line, which changes nothing"},
};

static_assert(sizeof CommandStatuses == CommandStatusCount * sizeof CommandStatuses[0],
              "CommandStatusCount must count the table's entries");
