// The exit statuses of the command line, the ERRORLEVEL of the DOS program,
// each with the one meaning every text gives it: the usage lists them from
// here, and the documents are checked against them.
#pragma once

#include <cstdint>

struct ExitStatus {
    const char* status;    // a number, or a range such as "0 to 4"
    const char* meaning;
};

// The count is known here, where the usage walks the table, so that its
// end is a constant; the table's definition is checked against it.
const std::uint16_t CommandStatusCount = 2;
extern const ExitStatus CommandStatuses[CommandStatusCount];
