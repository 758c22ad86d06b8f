// The exit statuses of the command line, the ERRORLEVEL of the DOS program,
// each with the one meaning every text gives it: the usage lists them from
// here, and the documents are checked against them.
#pragma once

#include <cstdint>

struct ExitStatus {
    const char* status;    // a number, or a range such as "0 to 4"
    const char* meaning;
};

extern const ExitStatus CommandStatuses[];
extern const std::uint16_t CommandStatusCount;
