// The whole-run scenarios of tests/scenarios.txt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Scenario {
    std::string name;
    std::uint8_t table[8];
    std::string keys;
};

// Aborts the test run with a message when the file is malformed.
std::vector<Scenario> LoadScenarios(const std::string& path);

// The dump (tests/support/screen_dump.h) of running comtab on the emulated
// console with that table and those keys.
std::string EmulateRun(const std::uint8_t table[8], const std::string& keys);

bool ParseTableBytes(const std::string& text, std::uint8_t table[8]);
