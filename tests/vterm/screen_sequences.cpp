// A scenario's screens come from running it again with its key script cut
// short: with only the first k keys the run stops at the next wait, as the
// screen stood when the program asked for key k + 1.
#include "tests/vterm/screen_sequences.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "tests/support/scenarios.h"

namespace {

constexpr const char* EveryCellKind = "every-byte-and-attribute";
constexpr const char* RandomBoxes = "random-boxes-";
constexpr int RandomRuns = 3;
constexpr int RandomSteps = 40;

[[noreturn]] void Fail(const std::string& why)
{
    std::fprintf(stderr, "screen sequences: %s\n", why.c_str());
    std::exit(2);
}

std::vector<Scenario> AllScenarios()
{
    return LoadScenarios(COMTAB_SOURCE_DIR "/tests/scenarios.txt");
}

ScreenSequence ScenarioScreens(const Scenario& scenario)
{
    const std::vector<RunScreen> screens = ScreensOfRun(scenario.table, scenario.keys);
    if (screens.empty())
        Fail(scenario.name + ": the key script does not parse");
    ScreenSequence sequence{scenario.name, {}};
    for (const RunScreen& shown : screens) {
        const std::string keys = std::to_string(shown.keysBefore) + (shown.keysBefore == 1 ? " key" : " keys");
        const std::string label = "screen " + std::to_string(sequence.steps.size())
                                  + (shown.programEnds ? " (the end, after " + keys + ")" : " (the wait after " + keys + ")");
        sequence.steps.push_back(ShownStep{label, shown.screen, shown.programEnds});
    }
    return sequence;
}

PcScreen Blank()
{
    PcScreen screen;
    ResetScreen(screen);
    screen.cursorStart |= 0x20;
    return screen;
}

// 101 is odd, so every 256 cells in a row hold each byte once and each
// attribute once, in changing pairs.
PcScreen EveryByteAndAttribute(int byteShift, int attributeShift)
{
    PcScreen screen = Blank();
    for (int i = 0; i < PcScreen::Rows * PcScreen::Columns; ++i)
        screen.cells[i / PcScreen::Columns][i % PcScreen::Columns] =
            Cell{static_cast<unsigned char>(i + byteShift), static_cast<unsigned char>(i * 101 + attributeShift)};
    return screen;
}

ScreenSequence EveryCellKindScreens()
{
    ScreenSequence sequence{EveryCellKind, {}};
    PcScreen shifted = EveryByteAndAttribute(1, 37);
    shifted.cursorStart &= 0x1F;
    shifted.row = 13;
    shifted.column = 40;
    const PcScreen screens[] = {EveryByteAndAttribute(0, 0), shifted, EveryByteAndAttribute(0, 0), Blank()};
    for (const PcScreen& screen : screens)
        sequence.steps.push_back(ShownStep{"screen " + std::to_string(sequence.steps.size()), screen, false});
    return sequence;
}

// Boxes, recoloured areas (as shadows are made), text, clears, cursor moves
// and bells at random: runs of blanks and changes of every length and pen.
// Only the generator's raw output is used, so every library gives the same runs.
class RandomScreens {
public:
    explicit RandomScreens(unsigned seed) : random_(seed) { screen_ = Blank(); }

    const PcScreen& Next()
    {
        const int operations = 1 + Below(3);
        for (int i = 0; i < operations; ++i)
            Change();
        return screen_;
    }

private:
    int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
    unsigned char AnyByte() { return static_cast<unsigned char>(random_()); }
    unsigned char BoxByte()
    {
        static constexpr unsigned char Bytes[] = {0x20, 0x00, 0x20, 0xC4, 0xB3, 0xDB, 0xB1, 0xFE, 0xFF, 'Y'};
        return Below(2) == 0 ? Bytes[Below(sizeof Bytes)] : AnyByte();
    }

    void Change()
    {
        const int top = Below(PcScreen::Rows), left = Below(PcScreen::Columns);
        const int bottom = std::min(PcScreen::Rows, top + 1 + Below(10));
        const int right = std::min(PcScreen::Columns, left + 1 + Below(45));
        const unsigned char attribute = AnyByte();
        switch (Below(6)) {
        case 0: {   // a box
            const unsigned char byte = BoxByte();
            for (int r = top; r < bottom; ++r)
                for (int c = left; c < right; ++c)
                    screen_.cells[r][c] = Cell{byte, attribute};
            break;
        }
        case 1:     // a shadow: new colours, the characters kept
            for (int r = top; r < bottom; ++r)
                for (int c = left; c < right; ++c)
                    screen_.cells[r][c].attribute = attribute;
            break;
        case 2:     // text on one row
            for (int c = left; c < right; ++c)
                screen_.cells[top][c] = Cell{BoxByte(), attribute};
            break;
        case 3:     // the whole screen cleared
            for (auto& row : screen_.cells)
                for (Cell& cell : row)
                    cell = Cell{0x20, attribute};
            break;
        case 4:     // the cursor, now and then off the grid
            screen_.row = static_cast<std::int16_t>(Below(PcScreen::Rows + 2));
            screen_.column = static_cast<std::int16_t>(Below(PcScreen::Columns + 2));
            screen_.cursorStart = static_cast<unsigned char>((screen_.cursorStart & 0x1F) | (Below(2) ? 0x20 : 0));
            break;
        default:    // a few bells, fewer than a storm the writer would cut short
            screen_.bells += 1 + Below(2);
            break;
        }
    }

    std::mt19937 random_;
    PcScreen screen_;
};

ScreenSequence RandomScreenRun(int run)
{
    ScreenSequence sequence{RandomBoxes + std::to_string(run), {}};
    RandomScreens screens(static_cast<unsigned>(run));
    for (int i = 0; i < RandomSteps; ++i)
        sequence.steps.push_back(ShownStep{"screen " + std::to_string(i), screens.Next(), false});
    return sequence;
}

} // namespace

std::vector<std::string> SequenceNames()
{
    std::vector<std::string> names;
    for (const Scenario& scenario : AllScenarios())
        names.push_back(scenario.name);
    names.push_back(EveryCellKind);
    for (int run = 1; run <= RandomRuns; ++run)
        names.push_back(RandomBoxes + std::to_string(run));
    return names;
}

ScreenSequence BuildSequence(const std::string& name)
{
    for (const Scenario& scenario : AllScenarios())
        if (scenario.name == name)
            return ScenarioScreens(scenario);
    if (name == EveryCellKind)
        return EveryCellKindScreens();
    for (int run = 1; run <= RandomRuns; ++run)
        if (name == RandomBoxes + std::to_string(run))
            return RandomScreenRun(run);
    Fail("no sequence named " + name);
}
