// Formatting runs and screens as text dumps.
#include "tests/support/screen_dump.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

#include "console/terminal/cp437.h"

namespace {

constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string Hex2(unsigned value)
{
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%02X", value & 0xFF);
    return buffer;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

std::string FormatScreen(const PcScreen& screen)
{
    std::string out = "screen:\n";
    for (const auto& line : screen.cells) {
        for (const Cell& cell : line) {
            char utf8[4];
            out.append(utf8, AppendCp437AsUtf8(utf8, cell.character));
        }
        out += '\n';
    }
    std::map<unsigned char, char> letterOf;
    std::string legend;
    out += "attributes:\n";
    for (const auto& line : screen.cells) {
        for (const Cell& cell : line) {
            auto found = letterOf.find(cell.attribute);
            if (found == letterOf.end()) {
                // 62 letters cover every attribute a run of this program uses;
                // past that, '?' still shows where the colours differ.
                char letter = letterOf.size() < sizeof Letters - 1 ? Letters[letterOf.size()] : '?';
                found = letterOf.emplace(cell.attribute, letter).first;
                legend += std::string(legend.empty() ? "" : " ") + letter + "=" + Hex2(cell.attribute);
            }
            out += found->second;
        }
        out += '\n';
    }
    out += "legend: " + legend + "\n";
    return out;
}

std::string FormatRun(const std::string& outcome, const std::uint8_t table[8], const PcScreen& screen)
{
    std::string out = "outcome: " + outcome + "\ntable:";
    for (int i = 0; i < 8; ++i)
        out += " " + Hex2(table[i]);
    out += "\ncursor: " + std::to_string(screen.row) + " " + std::to_string(screen.column) +
           (CursorHidden(screen) ? " hidden" : " shown");
    out += "\nbells: " + std::to_string(screen.bells) + "\n";
    return out + FormatScreen(screen);
}

std::string FirstDifference(const std::string& expected, const std::string& actual)
{
    const auto want = Lines(expected);
    const auto got = Lines(actual);
    for (std::size_t i = 0; i < want.size() || i < got.size(); ++i) {
        const std::string w = i < want.size() ? want[i] : "<none>";
        const std::string g = i < got.size() ? got[i] : "<none>";
        if (w == g)
            continue;
        // Count characters, not bytes: screen lines hold UTF-8 glyphs.
        std::size_t at = 0;
        int column = 1;
        while (at < w.size() && at < g.size() && w[at] == g[at]) {
            ++at;
            if ((static_cast<unsigned char>(w[at]) & 0xC0) != 0x80)
                ++column;
        }
        return "line " + std::to_string(i + 1) + ", column " + std::to_string(column) +
               ":\n  expected: " + w + "\n  actual:   " + g;
    }
    return "";
}
