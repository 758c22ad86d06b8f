// The command line's exit statuses, the same on DOS and on the host.
#include "commandline/exit_statuses.h"

const ExitStatus CommandStatuses[] = {
    {"0 to 4", "the number of slots /F filled (0 without /F)"},
    {"255", "a bad command line, which changes nothing"},
};

const std::uint16_t CommandStatusCount = sizeof CommandStatuses / sizeof CommandStatuses[0];
