// Loading scenarios and running them on the test backend.
#include "tests/support/scenarios.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "screens/run_utility.h"
#include "ports/bda_host.h"
#include "tests/support/screen_dump.h"
#include "tests/support/test_console.h"

namespace {

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    const auto last = s.find_last_not_of(" \t\r");
    return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

[[noreturn]] void Malformed(const std::string& path, int line, const std::string& why)
{
    std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), line, why.c_str());
    std::exit(2);
}

} // namespace

bool ParseTableBytes(const std::string& text, std::uint8_t table[8])
{
    std::istringstream in(text);
    std::string word;
    int count = 0;
    while (in >> word) {
        if (count == 8 || word.size() != 2 || word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
        table[count++] = static_cast<std::uint8_t>(std::strtoul(word.c_str(), nullptr, 16));
    }
    return count == 8;
}

bool ParseModeByte(const std::string& text, std::uint8_t& mode)
{
    if (text.size() != 2 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    mode = static_cast<std::uint8_t>(std::strtoul(text.c_str(), nullptr, 16));
    return true;
}

std::vector<Scenario> LoadScenarios(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        Malformed(path, 0, "cannot open");
    std::vector<Scenario> scenarios;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (Trim(line).empty() || Trim(line)[0] == '#')
            continue;
        const auto bar1 = line.find('|');
        const auto bar2 = bar1 == std::string::npos ? bar1 : line.find('|', bar1 + 1);
        if (bar2 == std::string::npos)
            Malformed(path, number, "expected: name | table | keys [| mode]");
        const auto bar3 = line.find('|', bar2 + 1);
        Scenario s;
        s.name = Trim(line.substr(0, bar1));
        if (!ParseTableBytes(line.substr(bar1 + 1, bar2 - bar1 - 1), s.table))
            Malformed(path, number, "the table needs 8 hex bytes");
        s.keys = Trim(line.substr(bar2 + 1, bar3 == std::string::npos ? std::string::npos : bar3 - bar2 - 1));
        s.mode = PowerOnMode;
        if (bar3 != std::string::npos && !ParseModeByte(Trim(line.substr(bar3 + 1)), s.mode))
            Malformed(path, number, "the mode is two hex digits");
        scenarios.push_back(s);
    }
    return scenarios;
}

namespace {

RunOutcome RunScript(const std::uint8_t table[8], const std::vector<ScriptedKey>& script, std::uint8_t mode)
{
    StartTestRun(script);
    EmulatedScreen.mode = mode;
    for (int i = 0; i < 8; ++i)
        HostPortTable[i] = table[i];
    return RunUntilEnd([] { RunUtility(); });
}

bool InsideBurst(const std::vector<ScriptedKey>& script, std::size_t cut)
{
    return cut > 0 && cut < script.size() && script[cut - 1].typedAhead && script[cut].typedAhead;
}

} // namespace

std::vector<RunScreen> ScreensOfRun(const std::uint8_t table[8], const std::string& keys, std::uint8_t mode)
{
    std::vector<ScriptedKey> script;
    std::string error;
    std::vector<RunScreen> screens;
    if (!ParseKeyScript(keys, script, error))
        return screens;
    for (std::size_t cut = 0; cut <= script.size(); ++cut) {
        if (InsideBurst(script, cut))
            continue;
        const std::vector<ScriptedKey> start(script.begin(), script.begin() + static_cast<long>(cut));
        const bool ends = RunScript(table, start, mode) == RunOutcome::Ended;
        screens.push_back(RunScreen{cut, ends, EmulatedScreen});
        if (ends)
            break;
    }
    return screens;
}

std::string EmulateRun(const std::uint8_t table[8], const std::string& keys, std::uint8_t mode)
{
    std::vector<ScriptedKey> script;
    std::string error;
    if (!ParseKeyScript(keys, script, error))
        return "bad key script: " + error + "\n";
    const RunOutcome outcome = RunScript(table, script, mode);
    std::string how = outcome == RunOutcome::Ended ? "ended" : outcome == RunOutcome::KeysRanOut ? "keys ran out" : "returned";
    return FormatRun(how, HostPortTable.data(), EmulatedScreen);
}

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }
