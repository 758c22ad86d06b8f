// comtab_command: runs one command tail through the shared command line on
// the host's table and prints what came of it, for the DOSBox comparison.
//
//   comtab_command "F8 03 F8 02 00 00 00 00" PREFIX
//
// PREFIX is the 128 bytes at offset 80h of a program segment prefix, in
// hex (blanks allowed): the length byte, then the tail. Prints either
// "full-screen" (a blank tail) or, one per line:
//   status N
//   table XX XX XX XX XX XX XX XX
//   stdout HEX...      (LF line ends, as on the host)
//   stderr HEX...
#include <cstdio>
#include <cstring>
#include <string>

#include "base/hex_text.h"
#include "commandline/command_tail.h"
#include "commandline/run_command_line.h"
#include "ports/bda_host.h"
#include "tests/support/scenarios.h"
#include "tests/support/test_streams.h"

namespace {

bool ParsePrefix(const char* text, unsigned char prefix[PrefixTailSize])
{
    std::size_t count = 0;
    for (const char* c = text; *c != 0;) {
        if (*c == ' ') {
            ++c;
            continue;
        }
        const std::int16_t high = HexDigitValue(static_cast<unsigned char>(c[0]));
        const std::int16_t low = c[1] == 0 ? -1 : HexDigitValue(static_cast<unsigned char>(c[1]));
        if (count == PrefixTailSize || high < 0 || low < 0)
            return false;
        prefix[count++] = static_cast<unsigned char>(high << 4 | low);
        c += 2;
    }
    return count == PrefixTailSize;
}

void PrintHex(const char* label, const std::string& bytes)
{
    std::printf("%s", label);
    for (unsigned char byte : bytes)
        std::printf(" %02X", byte);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    std::uint8_t table[8];
    unsigned char prefix[PrefixTailSize];
    if (argc != 3 || !ParseTableBytes(argv[1], table) || !ParsePrefix(argv[2], prefix)) {
        std::fprintf(stderr, "usage: comtab_command \"8 HEX BYTES\" \"128 HEX BYTES\"\n");
        return 2;
    }
    const CommandTail tail = TailInPrefix(prefix);
    if (!HasArguments(tail)) {
        std::printf("full-screen\n");
        return 0;
    }
    for (int i = 0; i < 8; ++i)
        HostPortTable[i] = table[i];
    ClearCapturedStreams();
    const int status = RunCommandLine(tail);
    std::printf("status %d\n", status);
    PrintHex("table", std::string(HostPortTable.begin(), HostPortTable.end()));
    PrintHex("stdout", CapturedOutput);
    PrintHex("stderr", CapturedErrors);
    return 0;
}
