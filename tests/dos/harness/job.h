// The job file that the driver writes for one run (JOB.TXT):
//
//   idle-limit 1000         empty answers after the last key before the end
//   table F8 03 F8 02 00 00 00 00
//   key wait 79             a key pressed while the program waits
//   key ahead 1B            a key already typed ahead
//   key wait 00 48          an extended key: 0, then its scan code
//   tail 4 02 2F 46 0D      the child's command tail: a count, then that
//                           many bytes (up to 128) from the length byte on
//
// One item per line, in that order of keys; words and hex bytes are
// separated by blanks.
#pragma once

#include <cstdint>

const std::uint16_t TailCapacity = 128;

struct Job {
    std::uint8_t table[8];
    std::uint16_t idleLimit;
    bool hasTail;
    std::uint8_t tail[TailCapacity];   // the rest of what is given stays 0
};

// Fills job and the hooks' key script; false when the text is malformed.
bool ParseJob(const char* text, std::uint16_t length, Job& job);
