// comtab_emulate: runs comtab on the emulated console and prints the dump.
//
//   comtab_emulate "F8 03 F8 02 00 00 00 00" "y Space n Space"
//   comtab_emulate --screen-bin FILE TABLE KEYS   also writes the 4000 screen
//                                                 bytes (character, attribute)
#include <cstdio>
#include <cstring>
#include <string>

#include "console/screen.h"
#include "tests/support/scenarios.h"

int main(int argc, char** argv)
{
    const char* screenFile = nullptr;
    int first = 1;
    if (argc == 5 && std::strcmp(argv[1], "--screen-bin") == 0) {
        screenFile = argv[2];
        first = 3;
    }
    std::uint8_t table[8];
    if (argc - first != 2 || !ParseTableBytes(argv[first], table)) {
        std::fprintf(stderr, "usage: comtab_emulate [--screen-bin FILE] \"8 HEX BYTES\" \"KEYS\"\n");
        return 2;
    }
    const std::string dump = EmulateRun(table, argv[first + 1]);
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
