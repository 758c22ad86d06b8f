// libFuzzer target for the command line: any table and any 128 bytes of
// program segment prefix from the length byte on, taken as the DOS entry
// takes them. The run must end as a model built on regular expressions
// says: a refused line writes nothing to the table or standard output and
// one line to standard error; a valid one writes what it asks for and
// lists the table unless /? or /Q; a blank one is the full-screen program.
//
// Input: 8 table bytes, then the prefix bytes (missing ones are 0).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "commandline/command_tail.h"
#include "commandline/run_command_line.h"
#include "ports/bda_host.h"
#include "ports/io_ports_host.h"
#include "tests/support/test_streams.h"

namespace {

using Table = std::array<std::uint8_t, 8>;

[[noreturn]] void Fault(const char* what, const std::string& tail)
{
    std::fprintf(stderr, "command line: %s, for the tail \"", what);
    for (unsigned char c : tail)
        std::fprintf(stderr, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02X", c);
    std::fprintf(stderr, "\"\n");
    std::abort();
}

// The model's reading of a tail, from the documented rules alone.
struct Model {
    bool valid = true;
    bool help = false;
    bool fill = false;
    bool quiet = false;
    bool probe = false;
    bool equipment = false;
    bool set[5] = {};
    unsigned address[5] = {};
};

// Blanks and tabs part arguments, and a / starts one, unless all that
// comes before it in its argument is / and - ("//L" is one).
std::vector<std::string> Arguments(const std::string& tail)
{
    static const std::regex LeadsOnly("[/-]+");
    std::vector<std::string> arguments;
    std::string current;
    for (char c : tail) {
        if (c == '/' && std::regex_match(current, LeadsOnly)) {
            current += c;
        } else if (c == ' ' || c == '\t' || c == '/') {
            if (!current.empty())
                arguments.push_back(current);
            current = c == '/' ? "/" : "";
        } else {
            current += c;
        }
    }
    if (!current.empty())
        arguments.push_back(current);
    return arguments;
}

Model Read(const std::string& tail, const Table& before)
{
    static const std::regex Switch("[/-]([?LFQPEH]|HELP)", std::regex::icase);
    static const std::regex Slot("COM([1-4])=([0-9A-F]{1,4})", std::regex::icase);
    Model model;
    for (const std::string& argument : Arguments(tail)) {
        std::smatch match;
        if (std::regex_match(argument, match, Switch)) {
            const char letter = static_cast<char>(match[1].str()[0] | 0x20);
            model.help |= letter == '?' || letter == 'h';
            model.fill |= letter == 'f';
            model.quiet |= letter == 'q';
            model.probe |= letter == 'p';
            model.equipment |= letter == 'e';
        } else if (std::regex_match(argument, match, Slot)) {
            const int slot = match[1].str()[0] - '0';
            model.valid &= !model.set[slot];
            model.set[slot] = true;
            const unsigned address = static_cast<unsigned>(std::stoul(match[2].str(), nullptr, 16));
            // 0, or a UART's base: 100h and up, on a multiple of 8.
            model.valid &= address == 0 || (address >= 0x100 && address % 8 == 0);
            model.address[slot] = address;
        } else {
            model.valid = false;
        }
    }
    const bool changes = model.fill || model.set[1] || model.set[2] || model.set[3] || model.set[4];
    model.valid &= !model.quiet || model.help || changes || model.equipment;
    // No slot the line sets may hold an address another slot holds after it.
    unsigned after[5] = {};
    for (int k = 1; k <= 4; ++k)
        after[k] = model.set[k] ? model.address[k] : (before[2 * k - 2] | before[2 * k - 1] << 8);
    for (int k = 1; k <= 4; ++k)
        for (int j = 1; j <= 4; ++j)
            model.valid &= model.help || !model.set[k] || after[k] == 0 || j == k || after[j] != after[k];
    return model;
}

const unsigned Standard[5] = {0, 0x3F8, 0x2F8, 0x3E8, 0x2E8};
const char* const StandardText[5] = {"", "3F8", "2F8", "3E8", "2E8"};
const std::uint16_t EquipmentBefore = 0x0421;   // two serial ports
// INT 14h's timeouts: only COM2's set, so that the first that is set is
// not COM1's.
const std::array<std::uint8_t, 4> TimeoutsBefore = {0x00, 0x0A, 0x00, 0x00};

// What the host's pretend machine answers: 16550As at 3F8 and 2F8 only.
std::string ProbeWords(unsigned address)
{
    if (address < 0x100 || address % 8 != 0)
        return " not probed";
    if (address == 0x3F8)
        return " 16550A IRQ 4";
    if (address == 0x2F8)
        return " 16550A IRQ 3";
    return " no UART";
}

void CheckValid(const Model& model, const Table& before, int status, const std::string& tail)
{
    if (status == 255 || !CapturedErrors.empty())
        Fault("a valid line was refused", tail);
    if (model.help) {
        if (HostPortTable != before || status != 0 || CapturedOutput.find("Usage: COMTAB") != 0)
            Fault("/? did more or less than show the usage", tail);
        return;
    }
    Table after = before;
    std::string listing;
    int filled = 0;
    int count = 0;
    // The slots as the given addresses leave them: a fill whose standard
    // address one of them holds is left out.
    unsigned given[5] = {};
    for (int k = 1; k <= 4; ++k)
        given[k] = model.set[k] ? model.address[k] : (before[2 * k - 2] | before[2 * k - 1] << 8);
    for (int k = 1; k <= 4; ++k) {
        unsigned value = given[k];
        bool written = model.set[k];
        int holder = 0;
        for (int j = 4; j >= 1; --j)
            if (given[j] == Standard[k])
                holder = j;
        std::string reason;
        if (model.fill && value == 0 && holder != 0) {
            reason = " (" + std::string(StandardText[k]) + " is COM" + std::to_string(holder) + ")";
        } else if (model.fill && value == 0 && model.probe && ProbeWords(Standard[k]) == " no UART") {
            reason = " (no UART at " + std::string(StandardText[k]) + ")";
        } else if (model.fill && value == 0) {
            value = Standard[k];
            written = true;
            ++filled;
        }
        after[2 * k - 2] = static_cast<std::uint8_t>(value);
        after[2 * k - 1] = static_cast<std::uint8_t>(value >> 8);
        const char* mark = written ? " (written)" : "";
        char line[64];
        const std::string words = model.probe && value != 0 ? ProbeWords(value) : "";
        if (value == 0)
            std::snprintf(line, sizeof line, "COM%d none%s%s\n", k, reason.c_str(), mark);
        else
            std::snprintf(line, sizeof line, "COM%d %X%s%s\n", k, value, words.c_str(), mark);
        listing += line;
        count += value != 0;
    }
    std::uint16_t equipment = EquipmentBefore;
    std::array<std::uint8_t, 4> timeouts = TimeoutsBefore;
    if (model.equipment) {
        const int was = EquipmentBefore >> 9 & 7;
        listing += "serial ports in the equipment word: " + std::to_string(count);
        listing += was != count ? " (was " + std::to_string(was) + ")\n" : "\n";
        equipment = static_cast<std::uint16_t>((EquipmentBefore & ~0x0E00) | count << 9);
        for (int k = 1; k <= 4; ++k)
            if ((after[2 * k - 2] | after[2 * k - 1]) != 0 && timeouts[k - 1] == 0) {
                timeouts[k - 1] = 0x0A;
                listing += "COM" + std::to_string(k) + " timeout: 0A (was 0)\n";
            }
    }
    if (HostEquipmentWord != equipment)
        Fault("the equipment word is not what the line asks for", tail);
    if (HostTimeouts != timeouts)
        Fault("the timeouts are not what the line asks for", tail);
    if (HostPortTable != after)
        Fault("the table differs from what the line asks for", tail);
    if (status != filled)
        Fault("the exit status is not the number of slots filled", tail);
    if (CapturedOutput != (model.quiet ? "" : listing))
        Fault("the listing is wrong", tail);
}

void CheckRefused(const Table& before, int status, const std::string& tail)
{
    if (status != 255)
        Fault("a bad line was carried out", tail);
    if (HostPortTable != before)
        Fault("a bad line wrote to the table", tail);
    if (HostEquipmentWord != EquipmentBefore || HostTimeouts != TimeoutsBefore || HostMachine.looks != 0)
        Fault("a bad line wrote the equipment word or a timeout, or probed", tail);
    if (!CapturedOutput.empty())
        Fault("a bad line wrote to standard output", tail);
    const std::string& err = CapturedErrors;
    if (err.rfind("comtab: ", 0) != 0 || err.back() != '\n')
        Fault("the message is not one comtab line", tail);
    for (std::size_t i = 0; i + 1 < err.size(); ++i)
        if (static_cast<unsigned char>(err[i]) < 0x20 || err[i] == 0x7F)
            Fault("a control byte in the message", tail);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8)
        return 0;
    Table before;
    for (int i = 0; i < 8; ++i)
        before[i] = data[i];
    unsigned char prefix[PrefixTailSize] = {};
    for (std::size_t i = 0; i < PrefixTailSize && 8 + i < size; ++i)
        prefix[i] = data[8 + i];

    std::string tail;
    const std::size_t length = prefix[0] < 127 ? prefix[0] : 127;
    for (std::size_t i = 1; i <= length && prefix[i] != '\r'; ++i)
        tail += static_cast<char>(prefix[i]);

    const CommandTail taken = TailInPrefix(prefix);
    if (std::string(reinterpret_cast<const char*>(taken.bytes), taken.length) != tail)
        Fault("the tail taken from the prefix is wrong", tail);
    const bool blank = tail.find_first_not_of(" \t") == std::string::npos;
    if (HasArguments(taken) == blank)
        Fault("a blank tail taken for arguments, or the reverse", tail);
    if (blank)
        return 0;

    HostPortTable = before;
    HostEquipmentWord = EquipmentBefore;
    HostTimeouts = TimeoutsBefore;
    ResetHostMachine();
    ClearCapturedStreams();
    const int status = RunCommandLine(taken);
    const Model model = Read(tail, before);
    if (model.valid)
        CheckValid(model, before, status, tail);
    else
        CheckRefused(before, status, tail);
    return 0;
}
