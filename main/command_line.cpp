// Parsing the command tail into a request, with nothing written before the
// whole line has been checked.
#include "main/command_line.h"

namespace {

const std::int16_t SlotCount = 4;
const std::uint16_t MaxAddressDigits = 4;

const char UnknownSwitch[] = "unknown switch";
const char UnknownArgument[] = "unknown argument";
const char NoSuchSlot[] = "no such slot";
const char BadAddress[] = "not 1 to 4 hex digits";
const char SlotTwice[] = "slot set twice";
const char NothingToDo[] = "nothing to do";

struct Argument {
    std::uint16_t start;
    std::uint16_t length;
};

bool IsSeparator(unsigned char byte) { return byte == ' ' || byte == '\t'; }

unsigned char Upper(unsigned char byte)
{
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

std::int16_t HexDigitValue(unsigned char byte)
{
    byte = Upper(byte);
    if (byte >= '0' && byte <= '9')
        return static_cast<std::int16_t>(byte - '0');
    if (byte >= 'A' && byte <= 'F')
        return static_cast<std::int16_t>(byte - 'A' + 10);
    return -1;
}

// The next argument from `at` on; false at the end of the tail.
bool NextArgument(const Text& tail, std::uint16_t& at, Argument& argument)
{
    while (at < tail.length && IsSeparator(tail.bytes[at]))
        ++at;
    if (at == tail.length)
        return false;
    argument.start = at++;
    while (at < tail.length && !IsSeparator(tail.bytes[at]) && tail.bytes[at] != '/')
        ++at;
    argument.length = static_cast<std::uint16_t>(at - argument.start);
    return true;
}

// "/X" or "-X": the reason it is refused, or null.
const char* TakeSwitch(const unsigned char* bytes, std::uint16_t length, CommandRequest& request)
{
    if (length != 2)
        return UnknownSwitch;
    switch (Upper(bytes[1])) {
    case '?':
        request.help = true;
        return 0;
    case 'L':
        return 0;
    case 'F':
        request.changes.fill = true;
        return 0;
    case 'Q':
        request.quiet = true;
        return 0;
    default:
        return UnknownSwitch;
    }
}

bool StartsWithCom(const unsigned char* bytes, std::uint16_t length)
{
    return length >= 3 && Upper(bytes[0]) == 'C' && Upper(bytes[1]) == 'O' && Upper(bytes[2]) == 'M';
}

// "COMn=address": the reason it is refused, or null.
const char* TakeSlot(const unsigned char* bytes, std::uint16_t length, SlotChanges& changes)
{
    std::uint16_t equals = 3;
    while (equals < length && bytes[equals] != '=')
        ++equals;
    if (equals == length)
        return UnknownArgument;
    if (equals != 4 || bytes[3] < '1' || bytes[3] > '0' + SlotCount)
        return NoSuchSlot;
    const std::uint16_t digits = static_cast<std::uint16_t>(length - equals - 1);
    if (digits < 1 || digits > MaxAddressDigits)
        return BadAddress;
    std::uint16_t address = 0;
    for (std::uint16_t i = equals + 1; i < length; ++i) {
        const std::int16_t digit = HexDigitValue(bytes[i]);
        if (digit < 0)
            return BadAddress;
        address = static_cast<std::uint16_t>(address << 4 | digit);
    }
    const std::int16_t slot = static_cast<std::int16_t>(bytes[3] - '0');
    if (changes.set[slot])
        return SlotTwice;
    changes.set[slot] = true;
    changes.address[slot] = static_cast<std::int16_t>(address);
    return 0;
}

const char* TakeArgument(const unsigned char* bytes, std::uint16_t length, CommandRequest& request)
{
    if (bytes[0] == '/' || bytes[0] == '-')
        return TakeSwitch(bytes, length, request);
    if (StartsWithCom(bytes, length))
        return TakeSlot(bytes, length, request.changes);
    return UnknownArgument;
}

bool HasChanges(const SlotChanges& changes)
{
    bool any = changes.fill;
    for (std::int16_t k = 1; k <= SlotCount; ++k)
        any = any || changes.set[k];
    return any;
}

} // namespace

bool ParseCommandLine(const Text& tail, CommandRequest& request, CommandProblem& problem)
{
    ClearSlotChanges(request.changes);
    request.help = false;
    request.quiet = false;
    Argument firstQuiet;
    firstQuiet.start = 0;
    firstQuiet.length = 0;

    std::uint16_t at = 0;
    Argument argument;
    while (NextArgument(tail, at, argument)) {
        const bool wasQuiet = request.quiet;
        problem.reason = TakeArgument(tail.bytes + argument.start, argument.length, request);
        if (problem.reason != 0) {
            problem.start = argument.start;
            problem.length = argument.length;
            return false;
        }
        if (request.quiet && !wasQuiet)
            firstQuiet = argument;
    }
    // /? has its text to show; /Q alone would leave nothing at all.
    if (request.quiet && !request.help && !HasChanges(request.changes)) {
        problem.start = firstQuiet.start;
        problem.length = firstQuiet.length;
        problem.reason = NothingToDo;
        return false;
    }
    return true;
}
