// comtab_frame_bytes: prints how many bytes the writer sends for the screens
// of two runs on an 80x25 terminal, as an update from the screen before and
// as a full repaint, in each colour mode. A figure, not a test.
#include <cstdio>
#include <sstream>
#include <string>

#include "console/screen.h"
#include "console/terminal/writer.h"
#include "tests/support/scenarios.h"

namespace {

struct Run {
    const char* name;
    std::uint8_t table[8];
    const char* keys;
};

const Run Runs[] = {
    {"default table", {0xF8, 0x03, 0xF8, 0x02, 0, 0, 0, 0}, ""},
    {"all empty, all accepted", {0, 0, 0, 0, 0, 0, 0, 0}, "y Space Y Space Enter Space y Space y Space"},
};

std::size_t Bytes(ScreenWriter& writer, const PcScreen& screen)
{
    std::string out;
    writer.Render(screen, out);
    return out.size();
}

} // namespace

int main()
{
    const struct {
        ColourMode mode;
        const char* name;
    } modes[] = {{ColourMode::Sixteen, "16 colours"}, {ColourMode::Palette256, "256 colours"},
                 {ColourMode::TrueColour, "24-bit"}, {ColourMode::Monochrome, "NO_COLOR"}};
    for (const auto& m : modes) {
        for (const Run& run : Runs) {
            std::printf("%s, %s:\n  screen  update  repaint\n", m.name, run.name);
            ScreenWriter updates(m.mode, true, 25, 80);
            std::istringstream words(run.keys);
            std::string prefix, word;
            int index = 0;
            do {
                if (!word.empty())
                    prefix += (prefix.empty() ? "" : " ") + word;
                EmulateRun(run.table, prefix);
                ScreenWriter fresh(m.mode, true, 25, 80);
                const std::size_t update = Bytes(updates, EmulatedScreen);
                std::printf("  %6d  %6zu  %7zu   after \"%s\"\n", index++, update, Bytes(fresh, EmulatedScreen), prefix.c_str());
            } while (words >> word);
        }
    }
    return 0;
}
