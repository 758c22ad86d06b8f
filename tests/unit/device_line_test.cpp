// The DEVICE= line that DOS hands COMTAB.SYS: where the line ends, and
// which of its bytes are the arguments the command line then carries out.
#include <gtest/gtest.h>

#include <string>

#include "commandline/device_line.h"

namespace {

const unsigned char* BytesOf(const std::string& text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

std::string Arguments(const std::string& line)
{
    const CommandTail tail = DeviceArguments(BytesOf(line), static_cast<std::uint16_t>(line.size()));
    return std::string(reinterpret_cast<const char*>(tail.bytes), tail.length);
}

} // namespace

TEST(DeviceLine, EndsAtCarriageReturnLineFeedOrZero)
{
    const struct {
        std::string line;
        std::uint16_t most;
        std::uint16_t length;
    } cases[] = {
        {"C:\\COMTAB.SYS /F\r\n", 40, 16},
        {"C:\\COMTAB.SYS /F\n/X", 40, 16},
        {std::string("COMTAB.SYS /L\0/X", 16), 40, 13},
        {"COMTAB.SYS\r", 40, 10},
        {"\r\n", 40, 0},
        {"COMTAB.SYS COM3=3E8", 14, 14},   // no end within the bytes given
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceLineLength(BytesOf(c.line), c.most), c.length) << c.line;
}

TEST(DeviceLine, ArgumentsFollowThePath)
{
    const struct {
        const char* line;
        const char* arguments;
    } cases[] = {
        {"C:\\DOS\\COMTAB.SYS /F /P /E", " /F /P /E"},
        {"COMTAB.SYS/F/Q", "/F/Q"},
        {"  \tCOMTAB.SYS COM3=3E8", " COM3=3E8"},
        {"COMTAB.SYS\t-f", "\t-f"},
        {"COMTAB.SYS /?", " /?"},
        {"COMTAB.SYS com4=2e8 x", " com4=2e8 x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Arguments(c.line), c.arguments) << c.line;
}

// A driver has no keyboard for the full-screen program: a line of no
// arguments lists the table.
TEST(DeviceLine, NoArgumentsIsTheListing)
{
    for (const char* line : {"COMTAB.SYS", "C:\\COMTAB.SYS  \t ", "", "   ", "A:COMTAB.SYS "})
        EXPECT_EQ(Arguments(line), "/L") << "'" << line << "'";
}
