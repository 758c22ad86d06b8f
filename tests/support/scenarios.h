// The whole-run scenarios of tests/scenarios.txt (and docs/screenshots.txt):
//   name | table | keys [| video mode, two hex digits; 03 when not given]
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "console/screen.h"

struct Scenario {
    std::string name;
    std::uint8_t table[8];
    std::string keys;
    std::uint8_t mode;   // the video mode the program finds
};

// Aborts the test run with a message when the file is malformed.
std::vector<Scenario> LoadScenarios(const std::string& path);

// How a failing case names its scenario.
void PrintTo(const Scenario& s, std::ostream* os);

// A parameterised case's name from its parameter's name, '-' (which
// GoogleTest refuses in names) as '_'.
struct NameOfCase {
    template <class Info>
    std::string operator()(const Info& info) const
    {
        std::string name = info.param.name;
        for (char& c : name)
            if (c == '-')
                c = '_';
        return name;
    }
};

// The dump (tests/support/screen_dump.h) of running comtab on the emulated
// console with that table and those keys, the screen told that video mode.
std::string EmulateRun(const std::uint8_t table[8], const std::string& keys, std::uint8_t mode = PowerOnMode);

// One screen a run shows: at a wait for a key, or at the end.
struct RunScreen {
    std::size_t keysBefore;   // keys of the script taken before this screen
    bool programEnds;
    PcScreen screen;
};

// Every screen of a run in the order the user sees them: the run is repeated
// with its script cut after 0, 1, 2... keys (never inside a burst of
// type-ahead, whose keys come with no wait between them), which stops it at
// the next wait, until a cut run ends. A malformed script gives no screens.
std::vector<RunScreen> ScreensOfRun(const std::uint8_t table[8], const std::string& keys,
                                    std::uint8_t mode = PowerOnMode);

bool ParseTableBytes(const std::string& text, std::uint8_t table[8]);
// Two hex digits.
bool ParseModeByte(const std::string& text, std::uint8_t& mode);
