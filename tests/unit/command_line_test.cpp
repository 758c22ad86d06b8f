// The command line through the shared parser and actions: each case gives
// the table before, the tail, and what a user must see: the table after,
// standard output, standard error and the exit status.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "commandline/command_switches.h"
#include "commandline/command_tail.h"
#include "commandline/exit_statuses.h"
#include "commandline/listing_words.h"
#include "commandline/run_command_line.h"
#include "ports/bda_host.h"
#include "ports/io_ports_host.h"
#include "tests/support/test_streams.h"

namespace {

using Bytes = std::array<std::uint8_t, 8>;

const Bytes PowerOn = {0xF8, 0x03, 0xF8, 0x02, 0, 0, 0, 0};
const Bytes AllEmpty = {0, 0, 0, 0, 0, 0, 0, 0};
const Bytes AllStandard = {0xF8, 0x03, 0xF8, 0x02, 0xE8, 0x03, 0xE8, 0x02};
const Bytes Odd = {0x34, 0x12, 0, 0, 0xFF, 0xFF, 0x00, 0x80};

const char* const PowerOnListing = "COM1 3F8\nCOM2 2F8\nCOM3 none\nCOM4 none\n";
const char* const FilledListing = "COM1 3F8\nCOM2 2F8\nCOM3 3E8 (written)\nCOM4 2E8 (written)\n";

struct Case {
    const char* tail;
    Bytes before;
    Bytes after;
    int status;
    const char* out;
    const char* err;
};

CommandTail TailOf(const std::string& bytes)
{
    return CommandTail{reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<std::uint16_t>(bytes.size())};
}

void Check(const Case& c, const std::string& tail)
{
    HostPortTable = c.before;
    ClearCapturedStreams();
    const int status = RunCommandLine(TailOf(tail));
    EXPECT_EQ(status, c.status) << "tail '" << tail << "'";
    EXPECT_EQ(HostPortTable, c.after) << "tail '" << tail << "'";
    EXPECT_EQ(CapturedOutput, c.out) << "tail '" << tail << "'";
    EXPECT_EQ(CapturedErrors, c.err) << "tail '" << tail << "'";
}

} // namespace

TEST(CommandLine, ValidLinesListFillAndSet)
{
    const Case cases[] = {
        {"/L", PowerOn, PowerOn, 0, PowerOnListing, ""},
        {"-l", PowerOn, PowerOn, 0, PowerOnListing, ""},
        {"/L", Odd, Odd, 0, "COM1 1234\nCOM2 none\nCOM3 FFFF\nCOM4 8000\n", ""},
        {"/F", PowerOn, AllStandard, 2, FilledListing, ""},
        {"/f /l", PowerOn, AllStandard, 2, FilledListing, ""},
        {"/F", AllEmpty, AllStandard, 4,
         "COM1 3F8 (written)\nCOM2 2F8 (written)\nCOM3 3E8 (written)\nCOM4 2E8 (written)\n", ""},
        {"/F", AllStandard, AllStandard, 0, "COM1 3F8\nCOM2 2F8\nCOM3 3E8\nCOM4 2E8\n", ""},
        {"/F", Odd, {0x34, 0x12, 0xF8, 0x02, 0xFF, 0xFF, 0x00, 0x80}, 1,
         "COM1 1234\nCOM2 2F8 (written)\nCOM3 FFFF\nCOM4 8000\n", ""},
        {"/F /Q", PowerOn, AllStandard, 2, "", ""},
        {"-q -F", PowerOn, AllStandard, 2, "", ""},
        {"/F/Q", PowerOn, AllStandard, 2, "", ""},
        {"/F /F", PowerOn, AllStandard, 2, FilledListing, ""},
        {"COM3=3E8", PowerOn, {0xF8, 0x03, 0xF8, 0x02, 0xE8, 0x03, 0, 0}, 0,
         "COM1 3F8\nCOM2 2F8\nCOM3 3E8 (written)\nCOM4 none\n", ""},
        {"com3=3e8", PowerOn, {0xF8, 0x03, 0xF8, 0x02, 0xE8, 0x03, 0, 0}, 0,
         "COM1 3F8\nCOM2 2F8\nCOM3 3E8 (written)\nCOM4 none\n", ""},
        // A slot given its own value is still written, and says so.
        {"COM1=3F8", PowerOn, PowerOn, 0, "COM1 3F8 (written)\nCOM2 2F8\nCOM3 none\nCOM4 none\n", ""},
        {"COM1=0", PowerOn, {0, 0, 0xF8, 0x02, 0, 0, 0, 0}, 0,
         "COM1 none (written)\nCOM2 2F8\nCOM3 none\nCOM4 none\n", ""},
        {"COM2=0000 COM4=100", PowerOn, {0xF8, 0x03, 0, 0, 0, 0, 0x00, 0x01}, 0,
         "COM1 3F8\nCOM2 none (written)\nCOM3 none\nCOM4 100 (written)\n", ""},
        // Above 7FFF the high byte is still the word's upper byte.
        {"COM1=FFF8 COM2=8000 COM3=80F8 COM4=abc8", AllEmpty, {0xF8, 0xFF, 0x00, 0x80, 0xF8, 0x80, 0xC8, 0xAB}, 0,
         "COM1 FFF8 (written)\nCOM2 8000 (written)\nCOM3 80F8 (written)\nCOM4 ABC8 (written)\n", ""},
        {"COM3=02e8", AllEmpty, {0, 0, 0, 0, 0xE8, 0x02, 0, 0}, 0,
         "COM1 none\nCOM2 none\nCOM3 2E8 (written)\nCOM4 none\n", ""},
        // The slots set come first; /F then fills what is empty after them.
        // ... but never with an address another slot holds: two COM numbers
        // would name one port.
        {"/F COM2=2E8", PowerOn, {0xF8, 0x03, 0xE8, 0x02, 0xE8, 0x03, 0, 0}, 1,
         "COM1 3F8\nCOM2 2E8 (written)\nCOM3 3E8 (written)\nCOM4 none (2E8 is COM2)\n", ""},
        {"COM1=0 /F", PowerOn, AllStandard, 3,
         "COM1 3F8 (written)\nCOM2 2F8\nCOM3 3E8 (written)\nCOM4 2E8 (written)\n", ""},
        {"COM3=3E0 /F /Q", PowerOn, {0xF8, 0x03, 0xF8, 0x02, 0xE0, 0x03, 0xE8, 0x02}, 1, "", ""},
        {"COM3=3E8/Q", PowerOn, {0xF8, 0x03, 0xF8, 0x02, 0xE8, 0x03, 0, 0}, 0, "", ""},
        {"\t /L \t", PowerOn, PowerOn, 0, PowerOnListing, ""},
    };
    for (const Case& c : cases)
        Check(c, c.tail);
}

// A BIOS that found one card lists it as COM1 whatever its address; /F
// must not give that card a second COM number.
TEST(CommandLine, FillLeavesASlotEmptyWhoseAddressAnotherSlotHolds)
{
    const Case cases[] = {
        {"/F", {0xF8, 0x02, 0, 0, 0, 0, 0, 0}, {0xF8, 0x02, 0, 0, 0xE8, 0x03, 0xE8, 0x02}, 2,
         "COM1 2F8\nCOM2 none (2F8 is COM1)\nCOM3 3E8 (written)\nCOM4 2E8 (written)\n", ""},
        {"/F", {0xE8, 0x03, 0, 0, 0, 0, 0, 0}, {0xE8, 0x03, 0xF8, 0x02, 0, 0, 0xE8, 0x02}, 2,
         "COM1 3E8\nCOM2 2F8 (written)\nCOM3 none (3E8 is COM1)\nCOM4 2E8 (written)\n", ""},
        // Held by a later slot, and by two: the first holder is named.
        {"/F", {0, 0, 0, 0, 0xF8, 0x03, 0xF8, 0x03}, {0, 0, 0xF8, 0x02, 0xF8, 0x03, 0xF8, 0x03}, 1,
         "COM1 none (3F8 is COM3)\nCOM2 2F8 (written)\nCOM3 3F8\nCOM4 3F8\n", ""},
        // The given addresses count, and a slot emptied by the line is
        // written as given when its fill is left out.
        {"COM1=0 COM2=3F8 /F", PowerOn, {0, 0, 0xF8, 0x03, 0xE8, 0x03, 0xE8, 0x02}, 2,
         "COM1 none (3F8 is COM2) (written)\nCOM2 3F8 (written)\nCOM3 3E8 (written)\nCOM4 2E8 (written)\n", ""},
        // Held only before the line changes the holder: filled.
        {"COM3=0 /F", {0, 0, 0, 0, 0xF8, 0x03, 0, 0}, AllStandard, 4,
         "COM1 3F8 (written)\nCOM2 2F8 (written)\nCOM3 3E8 (written)\nCOM4 2E8 (written)\n", ""},
        // Every empty slot held: nothing filled, and the ERRORLEVEL says so.
        {"/F /Q", {0xE8, 0x02, 0xE8, 0x03, 0, 0, 0, 0}, {0xE8, 0x02, 0xE8, 0x03, 0, 0, 0, 0}, 0, "", ""},
        // A listing without a fill gives no reasons.
        {"/L", {0xF8, 0x02, 0, 0, 0, 0, 0, 0}, {0xF8, 0x02, 0, 0, 0, 0, 0, 0}, 0,
         "COM1 2F8\nCOM2 none\nCOM3 none\nCOM4 none\n", ""},
    };
    for (const Case& c : cases)
        Check(c, c.tail);
}

// What the entries say when standard output cannot be written.
// The status every refusal ends with, on DOS and on the host, is the one
// the table of statuses (which the usage and the documents show) gives a
// bad command line.
TEST(CommandLine, RefusalsEndWithTheStatusTheTableGivesABadLine)
{
    EXPECT_EQ(RefusedStatus, 255);
    int listed = 0;
    for (const ExitStatus& status : CommandStatuses)
        listed += std::to_string(RefusedStatus) == status.status;
    EXPECT_EQ(listed, 1);
}

TEST(CommandLine, AnOutputThatCannotBeWrittenIsNamed)
{
    HostPortTable = PowerOn;
    RunCommandLine(TailOf("/?"));
    EXPECT_STREQ(OutputFailureReason(), "cannot write the usage");
    RunCommandLine(TailOf("/L"));
    EXPECT_STREQ(OutputFailureReason(), "cannot write the listing");
    RunCommandLine(TailOf("/H /F"));
    EXPECT_STREQ(OutputFailureReason(), "cannot write the usage");
    EXPECT_EQ(HostPortTable, PowerOn) << "help writes nothing";
    ClearCapturedStreams();
}

TEST(CommandLine, HelpShowsTheSwitchesAndWritesNothing)
{
    // Every spelling of help a user may try: /?, /H and /HELP in either case.
    for (const char* tail : {"/?", "-?", "/? /F", "/F /?", "/? /Q", "/h", "-H", "/help", "-HELP", "/Help /L"}) {
        HostPortTable = PowerOn;
        ClearCapturedStreams();
        EXPECT_EQ(RunCommandLine(TailOf(tail)), 0) << tail;
        EXPECT_EQ(HostPortTable, PowerOn) << tail;
        EXPECT_EQ(CapturedOutput.rfind("Usage: COMTAB ", 0), 0u) << tail;
        EXPECT_EQ(CapturedErrors, "") << tail;
    }
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

bool HasLineStarting(const std::vector<std::string>& lines, const std::string& start)
{
    for (const std::string& line : lines)
        if (line.rfind(start, 0) == 0)
            return true;
    return false;
}

// One DOS screen holds it with the prompt after it: at most 22 lines, none
// reaching column 80, where the cursor would wrap and leave a blank line.
// Each switch and form has a line of its own, starting with it.
TEST(CommandLine, UsageFitsOneScreenAndGivesALineToEachSwitch)
{
    HostPortTable = PowerOn;
    ClearCapturedStreams();
    ASSERT_EQ(RunCommandLine(TailOf("/?")), 0);
    ASSERT_FALSE(CapturedOutput.empty());
    EXPECT_EQ(CapturedOutput.back(), '\n') << "the last line is ended too";
    const std::vector<std::string> lines = LinesOf(CapturedOutput);
    EXPECT_LE(lines.size(), 22u);
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 79u) << line;
        EXPECT_EQ(line.find_first_of("\r\t"), std::string::npos) << line;
        EXPECT_TRUE(line.empty() || line.back() != ' ') << "trailing blanks: " << line;
    }
    for (const char* start : {"  /L ", "  /F ", "  /P ", "  /E ", "  /Q ", "  /? ", "  COMn=address ", "  COMn=0 ",
                              "  0 to 4 ", "  255 ", "  AUTOEXEC.BAT  COMTAB /F /E /Q",
                              "  CONFIG.SYS    DEVICE=C:\\COMTAB.SYS /F /E /Q"})
        EXPECT_TRUE(HasLineStarting(lines, start)) << "no line starts with '" << start << "'";
    EXPECT_TRUE(HasLineStarting(lines, "COMTAB alone shows the BIOS table of COM1 to COM4 full-screen"));
    EXPECT_NE(CapturedOutput.find("hex digits"), std::string::npos);
    EXPECT_NE(CapturedOutput.find("ERRORLEVEL"), std::string::npos);
    EXPECT_NE(CapturedOutput.find("AUTOEXEC.BAT"), std::string::npos);
}

// The switches a user may type, as the documents list them, written out
// here: every one-byte switch after / or - is taken exactly when it is one
// of them, in either case, and so is each longer one.
TEST(CommandLine, TakesTheListedSwitchesAndNoOther)
{
    const std::string oneByte = "LFPEQ?H";
    for (int byte = 1; byte < 256; ++byte) {
        if (byte == ' ' || byte == '\t' || byte == '/')
            continue;
        const bool listed = oneByte.find(static_cast<char>(std::toupper(byte))) != std::string::npos;
        for (const char lead : {'/', '-'}) {
            // /F beside it, since /Q alone has nothing to do.
            const std::string tail = std::string(1, lead) + static_cast<char>(byte) + " /F";
            HostPortTable = PowerOn;
            ClearCapturedStreams();
            const int status = RunCommandLine(TailOf(tail));
            EXPECT_EQ(status != 255, listed) << "byte " << byte << " after " << lead;
        }
    }
    for (const char* tail : {"/HELP", "-help", "/hElP"}) {
        ClearCapturedStreams();
        EXPECT_EQ(RunCommandLine(TailOf(tail)), 0) << tail;
    }
}

// The switches' table is the one the usage and the documents are read
// against: each switch in it once, in the usage's order, and each listed
// one with a line in the usage.
TEST(CommandSwitches, ListEachSwitchOnceAndTheUsageShowsEach)
{
    std::vector<std::string> forms;
    for (std::uint16_t k = 0; k < CommandSwitchCount; ++k)
        forms.push_back(CommandSwitches[k].form);
    const std::vector<std::string> expected = {"/L", "/F", "COMn=address", "COMn=0", "/P", "/E", "/Q", "/?", "/H", "/HELP"};
    EXPECT_EQ(forms, expected);
    HostPortTable = PowerOn;
    ClearCapturedStreams();
    ASSERT_EQ(RunCommandLine(TailOf("/?")), 0);
    for (std::uint16_t k = 0; k < CommandSwitchCount; ++k) {
        if (CommandSwitches[k].summary == nullptr)
            continue;
        EXPECT_NE(CapturedOutput.find("  " + std::string(CommandSwitches[k].form) + " "), std::string::npos)
            << CommandSwitches[k].form;
    }
}

TEST(CommandLine, BadLinesNameTheArgumentAndWriteNothing)
{
    struct Bad {
        const char* tail;
        const char* err;
    };
    const Bad cases[] = {
        {"/X", "comtab: unknown switch: /X (COMTAB /? lists them)\n"},
        {"/helpx", "comtab: unknown switch: /helpx (COMTAB /? lists them)\n"},
        {"/hel", "comtab: unknown switch: /hel (COMTAB /? lists them)\n"},
        {"/LF", "comtab: unknown switch: /LF (COMTAB /? lists them)\n"},
        {"-", "comtab: unknown switch: - (COMTAB /? lists them)\n"},
        {"/", "comtab: unknown switch: / (COMTAB /? lists them)\n"},
        {"--help", "comtab: unknown switch: --help (COMTAB /? lists them)\n"},
        // The COMn= forms' entries are no switches, whatever byte stands for
        // their C.
        {"/OMn=0", "comtab: unknown switch: /OMn=0 (COMTAB /? lists them)\n"},
        {"-omn=0", "comtab: unknown switch: -omn=0 (COMTAB /? lists them)\n"},
        {"/OMN=ADDRESS", "comtab: unknown switch: /OMN=ADDRESS (COMTAB /? lists them)\n"},
        {"-omn=3E8", "comtab: unknown switch: -omn=3E8 (COMTAB /? lists them)\n"},
        {"extra", "comtab: unknown argument: extra\n"},
        {"COM3", "comtab: unknown argument: COM3\n"},
        {"CO=3E8", "comtab: unknown argument: CO=3E8\n"},
        {"COM5=3E8", "comtab: no such slot: COM5=3E8\n"},
        {"COM0=3E8", "comtab: no such slot: COM0=3E8\n"},
        {"COM=3E8", "comtab: no such slot: COM=3E8\n"},
        {"COM12=3E8", "comtab: no such slot: COM12=3E8\n"},
        {"COM3=", "comtab: not 1 to 4 hex digits: COM3=\n"},
        {"COM3=12345", "comtab: not 1 to 4 hex digits: COM3=12345\n"},
        {"COM3=3G8", "comtab: not 1 to 4 hex digits: COM3=3G8\n"},
        {"COM3=0x3E8", "comtab: not 1 to 4 hex digits: COM3=0x3E8\n"},
        {"COM3=-1", "comtab: not 1 to 4 hex digits: COM3=-1\n"},
        {"COM3=3E8=1", "comtab: not 1 to 4 hex digits: COM3=3E8=1\n"},
        {"COM3=3E8 com3=2E8", "comtab: slot set twice: com3=2E8\n"},
        {"COM3=3E8 COM3=3E8", "comtab: slot set twice: COM3=3E8\n"},
        // /Q with only a listing asked for: the line as given, from its
        // first argument to the end of its last.
        {"/Q", "comtab: /Q lists nothing, and nothing else is asked for: /Q\n"},
        {" \t-q\t ", "comtab: /Q lists nothing, and nothing else is asked for: -q\n"},
        {"/Q /Q", "comtab: /Q lists nothing, and nothing else is asked for: /Q /Q\n"},
        {"/L -q", "comtab: /Q lists nothing, and /L only lists: /L -q\n"},
        {"/Q /L", "comtab: /Q lists nothing, and /L only lists: /Q /L\n"},
        {"/q/l", "comtab: /Q lists nothing, and /L only lists: /q/l\n"},
        {"/P /Q", "comtab: /Q lists nothing, and /P only lists: /P /Q\n"},
        {"/Q /P  /L ", "comtab: /Q lists nothing, and /L only lists: /Q /P  /L\n"},
        {"/Q\t/L", "comtab: /Q lists nothing, and /L only lists: /Q^I/L\n"},
        // An unknown switch is named whole, as typed: leads alone go on
        // through a slash.
        {"//L", "comtab: unknown switch: //L (COMTAB /? lists them)\n"},
        {"/F //L", "comtab: unknown switch: //L (COMTAB /? lists them)\n"},
        {"/F//L", "comtab: unknown switch: //L (COMTAB /? lists them)\n"},
        {"-/L", "comtab: unknown switch: -/L (COMTAB /? lists them)\n"},
        {"///", "comtab: unknown switch: /// (COMTAB /? lists them)\n"},
        {"/-L", "comtab: unknown switch: /-L (COMTAB /? lists them)\n"},
        {"/LX", "comtab: unknown switch: /LX (COMTAB /? lists them)\n"},
        {"/L/X", "comtab: unknown switch: /X (COMTAB /? lists them)\n"},
        {"COM3=3E8/", "comtab: unknown switch: / (COMTAB /? lists them)\n"},
        // Found anywhere, a fault stops the writes that come before it too.
        {"/F /X", "comtab: unknown switch: /X (COMTAB /? lists them)\n"},
        {"COM3=3E8 /F extra", "comtab: unknown argument: extra\n"},
        {"/? /X", "comtab: unknown switch: /X (COMTAB /? lists them)\n"},
        // Control bytes are named in caret form, top-bit bytes as they are.
        {"/\x01", "comtab: unknown switch: /^A (COMTAB /? lists them)\n"},
        {"x\x7f\x1b\n", "comtab: unknown argument: x^?^[^J\n"},
        {"\xfe\xff", "comtab: unknown argument: \xfe\xff\n"},
    };
    for (const Bad& b : cases)
        for (const Bytes& before : {PowerOn, Odd, AllEmpty})
            Check(Case{b.tail, before, before, 255, "", b.err}, b.tail);
}

TEST(CommandLine, AByteZeroIsPartOfItsArgument)
{
    Check(Case{"", PowerOn, PowerOn, 255, "", "comtab: unknown switch: /F^@ (COMTAB /? lists them)\n"}, std::string("/F\0", 3));
}

TEST(CommandTail, TakesTheLengthByteUpToTheFirstCarriageReturn)
{
    struct TailCase {
        std::string prefix;   // from offset 80h; the rest of the 128 bytes is 'Z'
        std::string text;
    };
    const TailCase cases[] = {
        {std::string("\0\r", 2), ""},
        {"\x03 /F\r", " /F"},
        {"\x03 /F /Q\r", " /F"},          // the length byte wins
        {"\x06 /F\r /Q\r", " /F"},       // and so does the CR
        {"\x01\r", ""},
        {std::string("\x05\0\x01\x02\x03\x04\r", 7), std::string("\0\x01\x02\x03\x04", 5)},
    };
    for (const TailCase& c : cases) {
        unsigned char prefix[PrefixTailSize];
        for (std::uint16_t i = 0; i < PrefixTailSize; ++i)
            prefix[i] = i < c.prefix.size() ? static_cast<unsigned char>(c.prefix[i]) : 'Z';
        const CommandTail tail = TailInPrefix(prefix);
        EXPECT_EQ(tail.bytes, prefix + 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(tail.bytes), tail.length), c.text) << c.prefix;
    }
}

TEST(CommandTail, ALengthPastThePrefixStopsAtItsEnd)
{
    for (int length : {127, 128, 200, 255}) {
        unsigned char prefix[PrefixTailSize];
        prefix[0] = static_cast<unsigned char>(length);
        for (std::uint16_t i = 1; i < PrefixTailSize; ++i)
            prefix[i] = static_cast<unsigned char>(0x80 + i);   // no CR anywhere
        const CommandTail tail = TailInPrefix(prefix);
        ASSERT_EQ(tail.length, 127) << length;
        EXPECT_EQ(tail.bytes[126], 0xFF) << length;
    }
}

TEST(CommandTail, OnlyBlanksAndTabsMeanTheFullScreenProgram)
{
    for (const char* tail : {"", " ", "\t", " \t  \t"})
        EXPECT_FALSE(HasArguments(TailOf(tail))) << "'" << tail << "'";
    for (const char* tail : {"/L", " x", "\t\n", "\r", "\xff"})
        EXPECT_TRUE(HasArguments(TailOf(tail))) << "'" << tail << "'";
}

// The longest argument a tail can hold, all control bytes, doubles in caret
// form: the message is cut short and still ends its line.
TEST(CommandLine, AMessageOfALongArgumentStillEndsItsLine)
{
    const std::string argument = "x" + std::string(126, '\x01');
    HostPortTable = PowerOn;
    ClearCapturedStreams();
    EXPECT_EQ(RunCommandLine(TailOf(argument)), 255);
    ASSERT_GT(CapturedErrors.size(), 150u);
    EXPECT_EQ(CapturedErrors.rfind("comtab: unknown argument: x^A^A", 0), 0u) << CapturedErrors;
    EXPECT_EQ(CapturedErrors.find('\n'), CapturedErrors.size() - 1) << CapturedErrors;
    EXPECT_LT(CapturedErrors.size(), 256u);
}

// The accesses in order: the table read once, offsets 0 to 7, then each
// slot that changes written once, low byte first, in ascending slot order,
// then the listing's read. Written out by hand for each line.
TEST(CommandLine, ReadsOnceThenWritesEachChangedSlotOnceLowByteFirstInSlotOrder)
{
    struct Write { std::uint16_t offset; std::uint8_t value; };
    struct Order { const char* tail; Bytes before; std::vector<Write> writes; bool listed; };
    const Order cases[] = {
        {"COM4=1238 COM2=0 /F", PowerOn,
         {{2, 0xF8}, {3, 0x02}, {4, 0xE8}, {5, 0x03}, {6, 0x38}, {7, 0x12}}, true},
        {"/F /Q", AllEmpty,
         {{0, 0xF8}, {1, 0x03}, {2, 0xF8}, {3, 0x02}, {4, 0xE8}, {5, 0x03}, {6, 0xE8}, {7, 0x02}}, false},
        {"COM1=0 /F", PowerOn, {{0, 0xF8}, {1, 0x03}, {4, 0xE8}, {5, 0x03}, {6, 0xE8}, {7, 0x02}}, true},
        {"COM3=FF80 -q", AllEmpty, {{4, 0x80}, {5, 0xFF}}, false},
        {"/L", Odd, {}, true},
        {"/F", AllStandard, {}, true},
    };
    for (const Order& c : cases) {
        HostPortTable = c.before;
        ClearCapturedStreams();
        ClearTableAccesses();
        RunCommandLine(TailOf(c.tail));
        const std::size_t reads = c.listed ? 16 : 8;
        ASSERT_EQ(HostAccessCount, reads + c.writes.size()) << c.tail;
        for (std::size_t i = 0; i < HostAccessCount; ++i) {
            const TableAccess& access = HostAccesses[i];
            const bool inWrites = i >= 8 && i < 8 + c.writes.size();
            EXPECT_EQ(access.write, inWrites) << c.tail << ", access " << i;
            if (inWrites) {
                EXPECT_EQ(access.offset, c.writes[i - 8].offset) << c.tail << ", access " << i;
                EXPECT_EQ(access.value, c.writes[i - 8].value) << c.tail << ", access " << i;
            } else {
                EXPECT_EQ(access.offset, (i < 8 ? i : i - 8 - c.writes.size())) << c.tail << ", access " << i;
            }
        }
    }
}

TEST(CommandLine, ARefusedLineTouchesNoByteOfTheTable)
{
    for (const char* tail : {"/F /X", "COM3=3E8 COM3=2E8", "/Q", "COM9=1 /F", "COM3=7 /F"}) {
        HostPortTable = AllEmpty;
        ClearCapturedStreams();
        ClearTableAccesses();
        EXPECT_EQ(RunCommandLine(TailOf(tail)), 255) << tail;
        EXPECT_EQ(HostAccessCount, 0u) << tail;
    }
    // An address another slot holds is found by reading the table, once,
    // and nothing is written.
    HostPortTable = PowerOn;
    ClearCapturedStreams();
    ClearTableAccesses();
    EXPECT_EQ(RunCommandLine(TailOf("/F COM3=2F8")), 255);
    ASSERT_EQ(HostAccessCount, 8u);
    for (std::size_t i = 0; i < HostAccessCount; ++i) {
        EXPECT_FALSE(HostAccesses[i].write) << "access " << i;
        EXPECT_EQ(HostAccesses[i].offset, i) << "access " << i;
    }
}

// COMn= takes only an address a UART can have: 0, or 100h to FFF8h on a
// multiple of 8; and, after the whole line, no address another slot holds.
// Each case is refused with the table left as it was, or carried out.
TEST(CommandLine, ASlotTakesOnlyAUartAddressThatNoOtherSlotHolds)
{
    const char* const NotUart = "comtab: not a serial port address (100 to FFF8, a multiple of 8): ";
    struct AddressCase {
        const char* tail;
        Bytes before;
        const char* err;   // "" for a line carried out
        Bytes after;       // when carried out
    };
    const Bytes TwoAt3F8 = {0xF8, 0x03, 0xF8, 0x03, 0, 0, 0, 0};
    const AddressCase cases[] = {
        {"COM3=7", PowerOn, "COM3=7", {}},
        {"COM3=3E", PowerOn, "COM3=3E", {}},
        {"COM3=0FF", PowerOn, "COM3=0FF", {}},
        {"COM3=F8", PowerOn, "COM3=F8", {}},
        {"COM3=100", PowerOn, "", {0xF8, 0x03, 0xF8, 0x02, 0x00, 0x01, 0, 0}},
        {"COM3=108", PowerOn, "", {0xF8, 0x03, 0xF8, 0x02, 0x08, 0x01, 0, 0}},
        {"COM3=3E9", PowerOn, "COM3=3E9", {}},
        {"COM3=3EF", PowerOn, "COM3=3EF", {}},
        {"COM3=3E0", PowerOn, "", {0xF8, 0x03, 0xF8, 0x02, 0xE0, 0x03, 0, 0}},
        {"COM3=FFF8", PowerOn, "", {0xF8, 0x03, 0xF8, 0x02, 0xF8, 0xFF, 0, 0}},
        {"COM3=FFF9", PowerOn, "COM3=FFF9", {}},
        {"COM3=FFFF", PowerOn, "COM3=FFFF", {}},
        {"com3=3e9", PowerOn, "com3=3e9", {}},
        // The first argument at fault is named, wherever it stands.
        {"/F COM4=2E8 COM3=1 COM2=2", AllEmpty, "COM3=1", {}},
        // 0 empties a slot, in any number of digits.
        {"COM1=0 COM2=0000", PowerOn, "", AllEmpty},
    };
    for (const AddressCase& c : cases) {
        const std::string err = *c.err == 0 ? "" : NotUart + std::string(c.err) + "\n";
        HostPortTable = c.before;
        ClearCapturedStreams();
        const int status = RunCommandLine(TailOf(c.tail));
        EXPECT_EQ(CapturedErrors, err) << c.tail;
        EXPECT_EQ(status, *c.err == 0 ? 0 : 255) << c.tail;
        EXPECT_EQ(HostPortTable, *c.err == 0 ? c.after : c.before) << c.tail;
        if (*c.err != 0) {
            EXPECT_EQ(CapturedOutput, "") << c.tail;
        }
    }
    const AddressCase shared[] = {
        {"COM2=3F8", PowerOn, "comtab: 3F8 is COM1: COM2=3F8\n", {}},
        {"COM3=2F8", PowerOn, "comtab: 2F8 is COM2: COM3=2F8\n", {}},
        {"COM3=02f8 /F", PowerOn, "comtab: 2F8 is COM2: COM3=02f8\n", {}},
        // Of two that give one address, the later one as typed.
        {"COM3=3E8 COM4=3E8", AllEmpty, "comtab: 3E8 is COM3: COM4=3E8\n", {}},
        {"COM4=3E8 COM3=3E8", AllEmpty, "comtab: 3E8 is COM4: COM3=3E8\n", {}},
        // A slot the line sets is taken as the line leaves it: a swap is
        // good, and so is moving an address to a slot the line empties.
        {"COM1=2F8 COM2=3F8", PowerOn, "", {0xF8, 0x02, 0xF8, 0x03, 0, 0, 0, 0}},
        {"COM1=0 COM3=3F8", PowerOn, "", {0, 0, 0xF8, 0x02, 0xF8, 0x03, 0, 0}},
        {"COM2=3F8 COM1=2F8", PowerOn, "", {0xF8, 0x02, 0xF8, 0x03, 0, 0, 0, 0}},
        {"COM1=2F8", PowerOn, "comtab: 2F8 is COM2: COM1=2F8\n", {}},
        // Two slots that named one address before, and that the line does
        // not set, stay as the BIOS left them.
        {"COM3=3E8", TwoAt3F8, "", {0xF8, 0x03, 0xF8, 0x03, 0xE8, 0x03, 0, 0}},
        {"COM4=3F8", TwoAt3F8, "comtab: 3F8 is COM1: COM4=3F8\n", {}},
        {"COM2=3F8", TwoAt3F8, "comtab: 3F8 is COM1: COM2=3F8\n", {}},
        {"COM2=0", TwoAt3F8, "", {0xF8, 0x03, 0, 0, 0, 0, 0, 0}},
        // Its own address again is no other slot's.
        {"COM1=3F8", PowerOn, "", PowerOn},
        // Help shows the usage, whatever the slots.
        {"COM2=3F8 /?", PowerOn, "", PowerOn},
    };
    for (const AddressCase& c : shared) {
        HostPortTable = c.before;
        ClearCapturedStreams();
        const int status = RunCommandLine(TailOf(c.tail));
        EXPECT_EQ(CapturedErrors, c.err) << c.tail;
        EXPECT_EQ(status, *c.err == 0 ? 0 : 255) << c.tail;
        EXPECT_EQ(HostPortTable, *c.err == 0 ? c.after : c.before) << c.tail;
        if (*c.err != 0) {
            EXPECT_EQ(CapturedOutput, "") << c.tail;
        }
    }
}

// /P and /E on the host's pretend machine: 16550As at 3F8 (IRQ 4) and 2F8
// (IRQ 3), nothing else, unless a case adds a UART.
namespace {

// UARTs besides the two 16550As.
using Extra = std::vector<PretendUart>;

struct ProbeCase {
    const char* tail;
    Bytes before;
    Extra extra;
    std::uint16_t equipmentBefore;
    Bytes after;
    std::uint16_t equipmentAfter;
    int status;
    const char* out;
    const char* err;
};

} // namespace

TEST(CommandLine, ProbeAndEquipmentWord)
{
    const Bytes With3E8 = {0xF8, 0x03, 0xF8, 0x02, 0xE8, 0x03, 0, 0};
    const Extra Uart16450At3E8 = {MakePretendUart(0x3E8, PretendChip::Chip16450, 5)};
    const Extra Uart8250At3E8 = {MakePretendUart(0x3E8, PretendChip::Chip8250, 7)};
    // A resident driver's UART on line 4, its interrupts on and OUT2 set.
    PretendUart InUse3E8 = MakePretendUart(0x3E8, PretendChip::Chip16550A, 4);
    InUse3E8.interruptEnable = 0x01;
    InUse3E8.modemControl = 0x0B;
    const ProbeCase cases[] = {
        {"/L /P", PowerOn, {}, 0x0421, PowerOn, 0x0421, 0, "COM1 3F8 16550A IRQ 4\nCOM2 2F8 16550A IRQ 3\n"
                                                              "COM3 none\nCOM4 none\n", ""},
        {"/p", PowerOn, {}, 0x0421, PowerOn, 0x0421, 0, "COM1 3F8 16550A IRQ 4\nCOM2 2F8 16550A IRQ 3\n"
                                                           "COM3 none\nCOM4 none\n", ""},
        // Without a UART at the standard address /F /P leaves the slot.
        {"/F /P", PowerOn, {}, 0x0421, PowerOn, 0x0421, 0, "COM1 3F8 16550A IRQ 4\nCOM2 2F8 16550A IRQ 3\n"
                                                              "COM3 none (no UART at 3E8)\nCOM4 none (no UART at 2E8)\n", ""},
        {"/F /P", PowerOn, Uart16450At3E8, 0x0421, With3E8, 0x0421, 1, "COM1 3F8 16550A IRQ 4\nCOM2 2F8 16550A IRQ 3\n"
                                                             "COM3 3E8 16450 IRQ 5 (written)\nCOM4 none (no UART at 2E8)\n", ""},
        // The chip of the first PC and XT cards is a UART too.
        {"/F /P", PowerOn, Uart8250At3E8, 0x0421, With3E8, 0x0421, 1, "COM1 3F8 16550A IRQ 4\nCOM2 2F8 16550A IRQ 3\n"
                                                             "COM3 3E8 8250 IRQ 7 (written)\nCOM4 none (no UART at 2E8)\n", ""},
        // A slot whose address another slot holds is not probed for: its
        // reason is the holder.
        {"/F /P", {0xF8, 0x02, 0, 0, 0, 0, 0, 0}, {}, 0x0221, {0xF8, 0x02, 0, 0, 0, 0, 0, 0}, 0x0221, 0,
         "COM1 2F8 16550A IRQ 3\nCOM2 none (2F8 is COM1)\nCOM3 none (no UART at 3E8)\nCOM4 none (no UART at 2E8)\n", ""},
        // Two slots naming one base: the same answer on both lines; an
        // address no UART answers.
        {"/L /P", {0xF8, 0x03, 0xF8, 0x03, 0xE8, 0x02, 0x20, 0}, {}, 0x0821, {0xF8, 0x03, 0xF8, 0x03, 0xE8, 0x02, 0x20, 0},
         0x0821, 0, "COM1 3F8 16550A IRQ 4\nCOM2 3F8 16550A IRQ 4\nCOM3 2E8 no UART\nCOM4 20 not probed\n", ""},
        // Two UARTs at different addresses on one line say so, each naming
        // the first other slot; (written) still comes last.
        {"/L /P", With3E8, {MakePretendUart(0x3E8, PretendChip::Chip16550A, 4)}, 0x0621, With3E8, 0x0621, 0,
         "COM1 3F8 16550A IRQ 4 shared with COM3\nCOM2 2F8 16550A IRQ 3\nCOM3 3E8 16550A IRQ 4 shared with COM1\n"
         "COM4 none\n", ""},
        {"/F /P", PowerOn, {MakePretendUart(0x3E8, PretendChip::Chip16450, 3)}, 0x0421, With3E8, 0x0421, 1,
         "COM1 3F8 16550A IRQ 4\nCOM2 2F8 16550A IRQ 3 shared with COM3\n"
         "COM3 3E8 16450 IRQ 3 shared with COM2 (written)\nCOM4 none (no UART at 2E8)\n", ""},
        // Three on line 4, one of them in two slots: a slot naming the same
        // address is the same UART, so COM2 names COM3, not COM1.
        {"/P", {0xF8, 0x03, 0xF8, 0x03, 0xE8, 0x03, 0xE8, 0x02},
         {MakePretendUart(0x3E8, PretendChip::Chip16550A, 4), MakePretendUart(0x2E8, PretendChip::Chip8250, 4)},
         0x0821, {0xF8, 0x03, 0xF8, 0x03, 0xE8, 0x03, 0xE8, 0x02}, 0x0821, 0,
         "COM1 3F8 16550A IRQ 4 shared with COM3\nCOM2 3F8 16550A IRQ 4 shared with COM3\n"
         "COM3 3E8 16550A IRQ 4 shared with COM1\nCOM4 2E8 8250 IRQ 4 shared with COM1\n", ""},
        // Only a known IRQ is shared: not IRQ ?, not a UART in use.
        {"/P", AllStandard,
         {MakePretendUart(0x3E8, PretendChip::Chip16450, 0), MakePretendUart(0x2E8, PretendChip::Chip16450, 0)},
         0x0821, AllStandard, 0x0821, 0,
         "COM1 3F8 16550A IRQ 4\nCOM2 2F8 16550A IRQ 3\nCOM3 3E8 16450 IRQ ?\nCOM4 2E8 16450 IRQ ?\n", ""},
        {"/P", With3E8, {InUse3E8}, 0x0621, With3E8, 0x0621, 0,
         "COM1 3F8 16550A IRQ 4\nCOM2 2F8 16550A IRQ 3\nCOM3 3E8 in use\nCOM4 none\n", ""},
        // Without /P no IRQ is known.
        {"/L", With3E8, {MakePretendUart(0x3E8, PretendChip::Chip16550A, 4)}, 0x0621, With3E8, 0x0621, 0,
         "COM1 3F8\nCOM2 2F8\nCOM3 3E8\nCOM4 none\n", ""},
        // The equipment word's count follows the table; every other bit stays.
        {"/E", PowerOn, {}, 0x0421, PowerOn, 0x0421, 0, "COM1 3F8\nCOM2 2F8\nCOM3 none\nCOM4 none\n"
                                                           "serial ports in the equipment word: 2\n", ""},
        {"/E", PowerOn, {}, 0x0821, PowerOn, 0x0421, 0, "COM1 3F8\nCOM2 2F8\nCOM3 none\nCOM4 none\n"
                                                           "serial ports in the equipment word: 2 (was 4)\n", ""},
        {"/E", PowerOn, {}, 0xF1FF, PowerOn, 0xF5FF, 0, "COM1 3F8\nCOM2 2F8\nCOM3 none\nCOM4 none\n"
                                                           "serial ports in the equipment word: 2 (was 0)\n", ""},
        {"/F /E", PowerOn, {}, 0x0421, {0xF8, 0x03, 0xF8, 0x02, 0xE8, 0x03, 0xE8, 0x02}, 0x0821, 2,
         "COM1 3F8\nCOM2 2F8\nCOM3 3E8 (written)\nCOM4 2E8 (written)\nserial ports in the equipment word: 4 (was 2)\n", ""},
        {"COM2=0 /E", PowerOn, {}, 0x0421, {0xF8, 0x03, 0, 0, 0, 0, 0, 0}, 0x0221, 0,
         "COM1 3F8\nCOM2 none (written)\nCOM3 none\nCOM4 none\nserial ports in the equipment word: 1 (was 2)\n", ""},
        {"/F /P /E /Q", PowerOn, Uart16450At3E8, 0x0421, With3E8, 0x0621, 1, "", ""},
        {"/E /Q", {0, 0, 0, 0, 0, 0, 0, 0}, {}, 0x0421, {0, 0, 0, 0, 0, 0, 0, 0}, 0x0021, 0, "", ""},
        // Refused lines probe nothing and write nothing.
        {"/P /Q", PowerOn, {}, 0x0821, PowerOn, 0x0821, 255, "", "comtab: /Q lists nothing, and /P only lists: /P /Q\n"},
        {"/P /E /X", PowerOn, {}, 0x0821, PowerOn, 0x0821, 255, "", "comtab: unknown switch: /X (COMTAB /? lists them)\n"},
    };
    for (const ProbeCase& c : cases) {
        ResetHostMachine();
        HostMachine.uarts.insert(HostMachine.uarts.end(), c.extra.begin(), c.extra.end());
        const std::vector<PretendUart> found = HostMachine.uarts;
        HostPortTable = c.before;
        HostEquipmentWord = c.equipmentBefore;
        // Every slot has its timeout here: the timeouts have cases of their own.
        HostTimeouts = {1, 1, 1, 1};
        ClearCapturedStreams();
        ClearTableAccesses();
        EXPECT_EQ(RunCommandLine(TailOf(c.tail)), c.status) << c.tail;
        EXPECT_EQ(HostPortTable, c.after) << c.tail;
        EXPECT_EQ(HostEquipmentWord, c.equipmentAfter) << c.tail;
        // The byte at 0040:0011 is written only when the count changes.
        EXPECT_EQ(HostEquipmentWrites, c.equipmentAfter != c.equipmentBefore ? 1 : 0) << c.tail;
        EXPECT_EQ(CapturedOutput, c.out) << c.tail;
        EXPECT_EQ(CapturedErrors, c.err) << c.tail;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(HostMachine.uarts[i].lineControl, found[i].lineControl) << c.tail;
            EXPECT_EQ(HostMachine.uarts[i].modemControl, found[i].modemControl) << c.tail;
            EXPECT_EQ(HostMachine.uarts[i].interruptEnable, found[i].interruptEnable) << c.tail;
            EXPECT_EQ(HostMachine.uarts[i].fifoOn, found[i].fifoOn) << c.tail;
        }
        if (c.status == 255) {
            EXPECT_EQ(HostMachine.looks, 0) << c.tail << ": a refused line probes nothing";
        }
        EXPECT_TRUE(HostMachine.interruptsOn) << c.tail;
    }
    ResetHostMachine();
    ResetHostPortTable();
}

// The words the documents explain are the listing's own: each, with its
// example's figures, is in the output of one of these runs on the pretend
// machine, a word apart from its neighbours.
TEST(ListingWords, EachIsOneTheListingWrites)
{
    PretendUart inUse = MakePretendUart(0x2E8, PretendChip::Chip16550A, 5);
    inUse.interruptEnable = 0x01;
    inUse.modemControl = 0x0B;
    struct Run {
        const char* tail;
        Bytes before;
        Extra extra;
    };
    const Run runs[] = {
        {"/F", {0xF8, 0x02, 0, 0, 0, 0, 0, 0}, {}},
        {"/F /P", PowerOn, {}},
        {"/L /P", {0xF8, 0x03, 0xF8, 0x02, 0xE8, 0x03, 0x20, 0},
         {MakePretendUart(0x3E8, PretendChip::Chip16550A, 4)}},
        {"/L /P", {0xF8, 0x03, 0xF8, 0x02, 0xE8, 0x03, 0xE8, 0x02},
         {MakePretendUart(0x3E8, PretendChip::Chip8250, 7), inUse}},
        {"/L /P", {0xF8, 0x03, 0xF8, 0x02, 0xE8, 0x03, 0xE8, 0x02},
         {MakePretendUart(0x3E8, PretendChip::Chip16450, 0), MakePretendUart(0x2E8, PretendChip::Chip16550, 5)}},
        {"COM3=3E8 /E", PowerOn, {}},
        {"COM4=2E8 /E", PowerOn, {}},
        {"COM3=3E8 /P", PowerOn, {}},
    };
    std::string all;
    for (const Run& run : runs) {
        ResetHostMachine();
        HostMachine.uarts.insert(HostMachine.uarts.end(), run.extra.begin(), run.extra.end());
        HostPortTable = run.before;
        HostEquipmentWord = 0x0421;
        HostTimeouts = {0x01, 0x01, 0, 0};
        ClearCapturedStreams();
        RunCommandLine(TailOf(run.tail));
        all += CapturedOutput;
    }
    ResetHostMachine();
    ResetHostPortTable();
    const auto apart = [](char c) { return c == ' ' || c == '\n'; };
    for (std::uint16_t k = 0; k < ListingWordCount; ++k) {
        const std::string word = ListingWords[k].word;
        bool found = false;
        for (std::size_t at = all.find(word); at != std::string::npos && !found; at = all.find(word, at + 1))
            found = (at == 0 || apart(all[at - 1])) && (at + word.size() == all.size() || apart(all[at + word.size()]));
        EXPECT_TRUE(found) << "no listing line holds '" << word << "':\n" << all;
    }
}

// /E gives each slot that names a port after the line, and whose INT 14h
// timeout is 0, the first timeout the BIOS gave (or 1 when it gave none);
// a timeout that is set, and an empty slot's, stay. Written out by hand.
TEST(CommandLine, EquipmentGivesEachListedPortATimeout)
{
    using Timeouts = std::array<std::uint8_t, 4>;
    struct TimeoutCase {
        const char* tail;
        Bytes before;
        Timeouts timeouts;
        Bytes after;
        Timeouts timeoutsAfter;
        const char* out;
    };
    const char* const Filled = "COM1 3F8\nCOM2 2F8\nCOM3 3E8 (written)\nCOM4 2E8 (written)\n"
                               "serial ports in the equipment word: 4 (was 2)\n";
    const TimeoutCase cases[] = {
        // The two ports the BIOS found keep theirs; the two filled get it.
        {"/F /E", PowerOn, {0x01, 0x01, 0, 0}, AllStandard, {0x01, 0x01, 0x01, 0x01},
         "COM1 3F8\nCOM2 2F8\nCOM3 3E8 (written)\nCOM4 2E8 (written)\n"
         "serial ports in the equipment word: 4 (was 2)\nCOM3 timeout: 01 (was 0)\nCOM4 timeout: 01 (was 0)\n"},
        // The first that is not 0, in slot order, whatever the others hold.
        {"/F /E", PowerOn, {0x0A, 0x14, 0, 0}, AllStandard, {0x0A, 0x14, 0x0A, 0x0A},
         "COM1 3F8\nCOM2 2F8\nCOM3 3E8 (written)\nCOM4 2E8 (written)\n"
         "serial ports in the equipment word: 4 (was 2)\nCOM3 timeout: 0A (was 0)\nCOM4 timeout: 0A (was 0)\n"},
        {"/F /E", PowerOn, {0, 0, 0, 0xFF}, AllStandard, {0xFF, 0xFF, 0xFF, 0xFF},
         "COM1 3F8\nCOM2 2F8\nCOM3 3E8 (written)\nCOM4 2E8 (written)\n"
         "serial ports in the equipment word: 4 (was 2)\nCOM1 timeout: FF (was 0)\nCOM2 timeout: FF (was 0)\n"
         "COM3 timeout: FF (was 0)\n"},
        // None given: 1, as the first PC's BIOS gives.
        {"/F /E", AllEmpty, {0, 0, 0, 0}, AllStandard, {0x01, 0x01, 0x01, 0x01},
         "COM1 3F8 (written)\nCOM2 2F8 (written)\nCOM3 3E8 (written)\nCOM4 2E8 (written)\n"
         "serial ports in the equipment word: 4 (was 2)\nCOM1 timeout: 01 (was 0)\nCOM2 timeout: 01 (was 0)\n"
         "COM3 timeout: 01 (was 0)\nCOM4 timeout: 01 (was 0)\n"},
        // Every port has one: nothing to say beyond the count.
        {"/F /E", PowerOn, {0x01, 0x01, 0x01, 0x01}, AllStandard, {0x01, 0x01, 0x01, 0x01}, Filled},
        // An empty slot's byte stays, 0 or not, and gives its value all the
        // same: it is the BIOS's.
        {"/E", PowerOn, {0, 0, 0x07, 0}, PowerOn, {0x07, 0x07, 0x07, 0},
         "COM1 3F8\nCOM2 2F8\nCOM3 none\nCOM4 none\nserial ports in the equipment word: 2\n"
         "COM1 timeout: 07 (was 0)\nCOM2 timeout: 07 (was 0)\n"},
        // Without /F: the table as the line's COMn= leave it.
        {"COM4=2E8 /E", PowerOn, {0x01, 0x01, 0, 0}, {0xF8, 0x03, 0xF8, 0x02, 0, 0, 0xE8, 0x02},
         {0x01, 0x01, 0, 0x01},
         "COM1 3F8\nCOM2 2F8\nCOM3 none\nCOM4 2E8 (written)\n"
         "serial ports in the equipment word: 3 (was 2)\nCOM4 timeout: 01 (was 0)\n"},
        {"COM1=0 COM2=0 /E", PowerOn, {0, 0, 0, 0}, AllEmpty, {0, 0, 0, 0},
         "COM1 none (written)\nCOM2 none (written)\nCOM3 none\nCOM4 none\n"
         "serial ports in the equipment word: 0 (was 2)\n"},
        // Quiet: the same bytes, nothing listed.
        {"/F /E /Q", PowerOn, {0x01, 0x01, 0, 0}, AllStandard, {0x01, 0x01, 0x01, 0x01}, ""},
        // Only /E writes a timeout: not a fill, a COMn= or a probe.
        {"/F", PowerOn, {0x01, 0x01, 0, 0}, AllStandard, {0x01, 0x01, 0, 0}, FilledListing},
        {"COM3=3E8 /P", PowerOn, {0, 0, 0, 0}, {0xF8, 0x03, 0xF8, 0x02, 0xE8, 0x03, 0, 0}, {0, 0, 0, 0},
         "COM1 3F8 16550A IRQ 4\nCOM2 2F8 16550A IRQ 3\nCOM3 3E8 no UART (written)\nCOM4 none\n"},
        // A refused line gives none either.
        {"/E /X", PowerOn, {0, 0, 0, 0}, PowerOn, {0, 0, 0, 0}, ""},
    };
    for (const TimeoutCase& c : cases) {
        ResetHostMachine();
        HostPortTable = c.before;
        HostEquipmentWord = 0x0421;
        HostTimeouts = c.timeouts;
        ClearCapturedStreams();
        ClearTableAccesses();
        RunCommandLine(TailOf(c.tail));
        EXPECT_EQ(HostPortTable, c.after) << c.tail;
        EXPECT_EQ(HostTimeouts, c.timeoutsAfter) << c.tail;
        EXPECT_EQ(CapturedOutput, c.out) << c.tail;
        int changed = 0;
        for (std::size_t i = 0; i < c.timeouts.size(); ++i)
            changed += c.timeouts[i] != c.timeoutsAfter[i];
        EXPECT_EQ(HostTimeoutWrites, changed) << c.tail << ": a timeout is written only where it changes";
    }
    ResetHostMachine();
    ResetHostPortTable();
}
