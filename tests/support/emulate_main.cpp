// comtab_emulate: runs comtab on the emulated console and prints the dump.
//
//   comtab_emulate "F8 03 F8 02 00 00 00 00" "y Space n Space"
//   comtab_emulate --screen-bin FILE TABLE KEYS   also writes the 4000 screen
//                                                 bytes (character, attribute)
//   comtab_emulate --mode 07 TABLE KEYS           the video mode the program
//                                                 finds (03 without it)
#include <cstdio>
#include <cstring>
#include <string>

#include "console/screen.h"
#include "tests/support/scenarios.h"

int main(int argc, char** argv)
{
    const char* screenFile = nullptr;
    std::uint8_t mode = PowerOnMode;
    int first = 1;
    bool good = true;
    while (good && argc - first > 2) {
        if (std::strcmp(argv[first], "--screen-bin") == 0)
            screenFile = argv[first + 1];
        else if (std::strcmp(argv[first], "--mode") == 0)
            good = ParseModeByte(argv[first + 1], mode);
        else
            good = false;
        first += 2;
    }
    std::uint8_t table[8];
    if (!good || argc - first != 2 || !ParseTableBytes(argv[first], table)) {
        std::fprintf(stderr, "usage: comtab_emulate [--screen-bin FILE] [--mode HH] \"8 HEX BYTES\" \"KEYS\"\n");
        return 2;
    }
    const std::string dump = EmulateRun(table, argv[first + 1], mode);
    std::fputs(dump.c_str(), stdout);
    if (screenFile) {
        FILE* out = std::fopen(screenFile, "wb");
        if (!out || std::fwrite(EmulatedScreen.cells, 1, sizeof EmulatedScreen.cells, out) != 4000) {
            std::perror(screenFile);
            return 1;
        }
        std::fclose(out);
    }
    return 0;
}
