// comtab_console_script: performs a console script (console_script.h) on
// the emulated console and prints what the DOS run of the same script is
// compared with, in the text form of screen_dump.h from its cursor line on:
//
//   cursor: ROW COLUMN shown|hidden
//   bells: N
//   screen: ... legend: ...
//
//   comtab_console_script [--mode HH] FILE   HH: the video mode the console
//                                            finds (03 without it)
//
// Exit status 0; 1 when the file cannot be read; 2 for bad use or a line of
// the script that is not an operation, which stderr names.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "console/screen.h"
#include "tests/support/console_script.h"
#include "tests/support/scenarios.h"
#include "tests/support/screen_dump.h"

namespace {
// As much as CONCHECK.COM reads of its script.
constexpr std::size_t ScriptCapacity = 8192;
}

int main(int argc, char** argv)
{
    std::uint8_t mode = PowerOnMode;
    const bool modeGiven = argc == 4 && std::string(argv[1]) == "--mode";
    if (!(argc == 2 || (modeGiven && ParseModeByte(argv[2], mode)))) {
        std::fprintf(stderr, "usage: comtab_console_script [--mode HH] FILE\n");
        return 2;
    }
    const char* const path = argv[argc - 1];
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        std::perror(path);
        return 1;
    }
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (script.size() >= ScriptCapacity) {
        std::fprintf(stderr, "%s: a script holds fewer than %zu bytes\n", path, ScriptCapacity);
        return 2;
    }
    const auto length = static_cast<std::uint16_t>(script.size());
    if (const std::uint16_t bad = RunConsoleScript(script.data(), length, false)) {
        std::fprintf(stderr, "%s:%u: not a console operation (or not after clear)\n", path, bad);
        return 2;
    }
    ResetScreen(EmulatedScreen);
    EmulatedScreen.mode = mode;
    RunConsoleScript(script.data(), length, true);
    const PcScreen& s = EmulatedScreen;
    std::printf("cursor: %d %d %s\nbells: %lu\n", s.row, s.column, CursorHidden(s) ? "hidden" : "shown", s.bells);
    std::fputs(FormatScreen(s).c_str(), stdout);
    return 0;
}
