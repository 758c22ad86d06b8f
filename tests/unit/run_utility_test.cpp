// Whole runs of the main sequence on the test console, one per scenario of
// tests/scenarios.txt, each checked against its expected end screen in
// tests/fixtures/NAME.txt: every cell of rows 1 to 25, the table bytes, the
// cursor, the bells and the colour in force at the end. COMTAB_UPDATE_FIXTURES=1 rewrites the fixtures;
// read every rewritten one before committing it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "console/screen.h"
#include "tests/support/scenarios.h"
#include "tests/support/screen_dump.h"

namespace {

const std::string SourceDir = COMTAB_SOURCE_DIR;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const Scenario& Find(const std::string& name)
{
    static const std::vector<Scenario> all = LoadScenarios(SourceDir + "/tests/scenarios.txt");
    for (const Scenario& s : all)
        if (s.name == name)
            return s;
    ADD_FAILURE() << "no scenario " << name;
    return all.front();
}

// The text of row r, columns from..to, as the screen shows it.
std::string RowText(int row, int from, int to)
{
    std::string text;
    for (int c = from; c <= to; ++c)
        text += static_cast<char>(EmulatedScreen.cells[row - 1][c - 1].character);
    return text;
}

int AttributeAt(int row, int column) { return EmulatedScreen.cells[row - 1][column - 1].attribute; }

} // namespace

class WholeRun : public ::testing::TestWithParam<Scenario> {};

TEST_P(WholeRun, EndsWithTheExpectedScreen)
{
    const Scenario& s = GetParam();
    // The colour in force at the end is the program's own; only the host
    // test console can see it, so it follows the shared dump.
    std::string actual = EmulateRun(s.table, s.keys);
    char colour[16];
    std::snprintf(colour, sizeof colour, "colour: %02X\n", EmulatedScreen.attribute);
    actual += colour;
    const std::string path = SourceDir + "/tests/fixtures/" + s.name + ".txt";
    if (std::getenv("COMTAB_UPDATE_FIXTURES")) {
        std::ofstream(path, std::ios::binary) << actual;
        GTEST_SKIP() << "rewrote " << path;
    }
    const std::string expected = ReadFile(path);
    ASSERT_FALSE(expected.empty()) << "missing fixture " << path;
    EXPECT_EQ(FirstDifference(expected, actual), "") << s.name;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, WholeRun,
                         ::testing::ValuesIn(LoadScenarios(SourceDir + "/tests/scenarios.txt")), NameOfCase());

// Facts checked straight from the layout, so that a fixture blessed from a
// faulty run cannot hide them.
TEST(RunUtility, AcceptedSlotsShowTheirStandardAddressesAfterARestart)
{
    const Scenario& s = Find("all-empty-all-yes");
    const std::string dump = EmulateRun(s.table, s.keys);
    EXPECT_NE(dump.find("outcome: ended\ntable: F8 03 F8 02 E8 03 E8 02\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("bells: 4\n"), std::string::npos);
    EXPECT_EQ(RowText(5, 29, 53), "COM Port 1 Address is 3F8");
    EXPECT_EQ(RowText(6, 29, 53), "COM Port 2 Address is 2F8");
    EXPECT_EQ(RowText(7, 29, 53), "COM Port 3 Address is 3E8");
    EXPECT_EQ(RowText(8, 29, 53), "COM Port 4 Address is 2E8");
    EXPECT_EQ(AttributeAt(5, 29), 0x4E);
    EXPECT_EQ(RowText(3, 26, 56), "  BIOS Address of COM Port(s)  ");
    EXPECT_EQ(AttributeAt(3, 26), 0x0C);
    EXPECT_EQ(AttributeAt(3, 25), 0x4F) << "the frame stays visible beside the title";
    EXPECT_EQ(RowText(16, 19, 63), "    comtab " COMTAB_VERSION " - BIOS serial port table    ");
    EXPECT_EQ(AttributeAt(16, 19), 0x4D);
    EXPECT_EQ(EmulatedScreen.attribute, 0x07);
    EXPECT_FALSE(CursorHidden(EmulatedScreen));
}

TEST(RunUtility, EmptySlotsShowAsNotFoundAndTheQuestionIsDrawnBelow)
{
    const Scenario& s = Find("esc-at-confirmation");
    const std::string dump = EmulateRun(s.table, s.keys);
    EXPECT_NE(dump.find("table: F8 03 F8 02 00 00 00 00\n"), std::string::npos) << "Esc before the writes";
    EXPECT_EQ(RowText(7, 29, 53), "COM Port 3 NOT Found  000");
    EXPECT_EQ(AttributeAt(7, 29), 0x0B);
    EXPECT_EQ(RowText(14, 21, 60), std::string("\xDB  Do you want to FILL the EMPTY COM3  \xDB"));
    EXPECT_EQ(RowText(12, 17, 64), std::string("\xFE PRESS: 'Y' or {Enter} for Yes, or 'N' for NO \xFE"));
    EXPECT_EQ(AttributeAt(12, 17), 0x2F);
    EXPECT_EQ(RowText(18, 38, 43), std::string("\xB3 Y  \xB3"));
    EXPECT_EQ(RowText(22, 27, 54), "COM Port Number 3 being SET!");
    EXPECT_EQ(RowText(23, 21, 60), "PRESS: A Key to continue or <Esc> to END");
    EXPECT_EQ(AttributeAt(23, 21), 0x3E);
    EXPECT_EQ(EmulatedScreen.bells, 1u);
    EXPECT_FALSE(CursorHidden(EmulatedScreen)) << "Esc leaves the cursor as found, so the prompt has one";
    EXPECT_EQ(EmulatedScreen.cursorStart, 6);
    EXPECT_EQ(EmulatedScreen.cursorEnd, 7);
    EXPECT_EQ(EmulatedScreen.attribute, 0x3E) << "and the colour as it was";
}

TEST(RunUtility, TopBitSlotsShowAsUnsignedHex)
{
    const Scenario& s = Find("top-bit-set");
    EmulateRun(s.table, s.keys);
    EXPECT_EQ(RowText(6, 28, 53), "COM Port 2 Address is FFFF");
    EXPECT_EQ(RowText(7, 28, 53), "COM Port 3 Address is 8000");
}

TEST(RunUtility, EscDuringTheQuestionsWritesNoAcceptedSlot)
{
    for (const char* name : {"esc-at-fill-question", "esc-at-confirmation"}) {
        const Scenario& s = Find(name);
        const std::string dump = EmulateRun(s.table, s.keys);
        EXPECT_NE(dump.find("outcome: ended\ntable: F8 03 F8 02 00 00 00 00\n"), std::string::npos) << name;
    }
    const Scenario& s = Find("esc-at-redisplay");
    EXPECT_NE(EmulateRun(s.table, s.keys).find("table: F8 03 F8 02 E8 03 00 00\n"), std::string::npos)
        << "a slot accepted before the redisplay offer is written";
}
