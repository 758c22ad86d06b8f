// Screens in the order a terminal shows them: every wait of every whole-run
// scenario and its end screen, and a few made-up runs that reach what the
// scenarios do not (every byte, every attribute, screens changed at random).
#pragma once

#include <string>
#include <vector>

#include "console/screen.h"

struct ShownStep {
    std::string label;      // where in the run, for a failure message
    PcScreen screen;
    bool programEnds;       // the program ends here: drawn without placing the cursor
};

struct ScreenSequence {
    std::string name;
    std::vector<ShownStep> steps;
};

// The scenarios of tests/scenarios.txt, then the made-up runs.
std::vector<std::string> SequenceNames();

// Aborts the test run with a message for a name it does not know.
ScreenSequence BuildSequence(const std::string& name);
