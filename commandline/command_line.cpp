// Parsing the command tail into a request, with nothing written before the
// whole line has been checked.
#include "commandline/command_line.h"

#include "base/hex_text.h"
#include "commandline/command_switches.h"
#include "ports/port_table.h"
#include "ports/uart_probe.h"

const char UnknownSwitch[] = "unknown switch";

namespace {

const std::uint16_t MaxAddressDigits = 4;

const char UnknownArgument[] = "unknown argument";
const char NoSuchSlot[] = "no such slot";
const char BadAddress[] = "not 1 to 4 hex digits";
const char SlotTwice[] = "slot set twice";
const char NotUartAddress[] = "not a serial port address (100 to FFF8, a multiple of 8)";
const char HeldBy[] = " is COM0";
// /Q with no action: what the rest of the line asks for is only a listing.
// The start the three reasons share is kept once.
const char QuietLead[] = "/Q lists nothing, and ";
// No lead: the empty text at QuietLead's end, with no byte of its own. An
// offset, which the 8086 build adds where the text is named: a pointer it
// would store, and load.
enum { NoLeadAt = sizeof QuietLead - 1 };
const char QuietWithList[] = "/L only lists";
const char QuietWithProbe[] = "/P only lists";
const char QuietAlone[] = "nothing else is asked for";

// In line, not a function: a call would cost the 8086 build the byte
// widened, a 0 or 1 made, and a test of it at each of the two loops.
#define IS_SEPARATOR(byte) ((byte) == ' ' || (byte) == '\t')

// Bit 5 tells a letter's cases apart: a byte with it set equals a
// lower-case letter only when it was that letter in either case. Any other
// byte of a form ('?') is compared as it is: bit 5 would take the control
// byte 1Fh for '?'. In line, since a function per byte costs the 8086 build
// a call each time.
const unsigned char CaseBit = 0x20;

// "/X" or "-X", from first up to end, named in any case: the reason it is
// refused, or null. The search and the taking in one routine: the call
// between them costs the 8086 build more than the registers it frees.
const char* TakeSwitch(const unsigned char* first, const unsigned char* end, CommandRequest& request)
{
    // The end as a constant in the compare: kept in a value of its own, it
    // would take the 8086 build a stack frame.
    for (const CommandSwitch* entry = CommandSwitches; entry != CommandSwitches + CommandSwitchCount; ++entry) {
        const char* form = entry->form;
        if (*form != '/')
            continue;
        const unsigned char* next = first;
        // Branches only: a bool for the byte's match would cost the 8086
        // build a 0 or 1 and a test of it at each byte.
        for (;;) {
            ++next;
            ++form;
            if (next == end || *form == 0)
                break;
            unsigned char typed = *next;
            unsigned char wanted = static_cast<unsigned char>(*form);
            if (wanted >= 'A') {
                typed |= CaseBit;
                wanted |= CaseBit;
            }
            if (typed != wanted)
                break;
        }
        if (next == end && *form == 0) {
            request.switches = static_cast<std::uint16_t>(request.switches | 1 << entry->action);
            if (entry->action == ListNothing)
                request.quietArgument = first;
            return 0;
        }
    }
    return UnknownSwitch;
}

// Any other argument, which must be "COMn=address": the reason it is
// refused, or null.
const char* TakeSlot(const unsigned char* first, const unsigned char* end, CommandRequest& request)
{
    if (end - first < 3)
        return UnknownArgument;
    // Byte by byte, with no loop: an index would cost the 8086 build more
    // than the three compares.
    if ((first[0] | CaseBit) != 'c' || (first[1] | CaseBit) != 'o' || (first[2] | CaseBit) != 'm')
        return UnknownArgument;
    const unsigned char* equals = first + 3;
    while (equals < end && *equals != '=')
        ++equals;
    if (equals == end)
        return UnknownArgument;
    // The slot's digit as a byte from '1' on: one unsigned compare for
    // both ends. Its number is read again after the digits, as a value
    // kept across their loop would cost the 8086 build a frame slot.
    if (equals != first + 4 || static_cast<unsigned char>(first[3] - '1') >= SlotCount)
        return NoSuchSlot;
    const unsigned char* digit = equals + 1;
    if (digit == end || end - digit > MaxAddressDigits)
        return BadAddress;
    std::uint16_t address = 0;
    for (; digit < end; ++digit) {
        const std::int16_t value = HexDigitValue(*digit);
        if (value < 0)
            return BadAddress;
        address = static_cast<std::uint16_t>(address << 4 | value);
    }
    // A serial port's address is one the probe would look at: the one
    // test, for both, costs the 8086 build a call rather than its compares.
    if (address != 0 && !IsProbedAddress(address))
        return NotUartAddress;
    const std::int16_t slot = static_cast<std::int16_t>(first[3] - '0');
    const std::uint16_t bit = static_cast<std::uint16_t>(1 << slot);
    // The changes named through the request, not a reference of their own:
    // the 8086 build then finds the slot's three places from one base and
    // keeps no copy of the request in its frame.
    if (request.changes.givenSlots & bit)
        return SlotTwice;
    request.changes.givenSlots |= bit;
    request.changes.address[slot] = static_cast<std::int16_t>(address);
    request.slotArgument[slot] = first;
    request.slotArgumentEnd[slot] = end;
    return 0;
}

// The argument from argument up to end: its length made here, once, rather
// than at each call. Not inlined: g++ would copy it into its callers.
NOT_INLINED void SetProblem(CommandProblem& problem, const unsigned char* argument, const unsigned char* end, const char* reason)
{
    problem.argument = argument;
    problem.length = static_cast<std::uint16_t>(end - argument);
    problem.lead = QuietLead + NoLeadAt;
    problem.reason = reason;
    problem.holder = 0;
}

// With the table read: a COMn= address that another slot would hold as
// well after the line, since two COM numbers would then name one UART. Of
// two COMn= that give one address, the later one as typed is refused. Two
// slots that named one address before, and that the line leaves, are the
// BIOS's and no reason to refuse it. The holder is the first slot that
// will hold the address, as the BIOS's or as typed before; the argument's
// own slot, typed where it was, passes by, and a slot not given has no
// argument (null).
bool FindSharedAddress(const CommandRequest& request, CommandProblem& problem)
{
    // Slot k's address and argument kept in the problem, where a refusal
    // wants them, while the search runs: in values of their own they would
    // cost the 8086 build a stack frame. The problem is only read after a
    // refusal.
    for (std::int16_t k = 1; k <= SlotCount; ++k) {
        problem.heldAddress = request.changes.address[k];
        problem.argument = request.slotArgument[k];
        if (problem.argument == 0 || problem.heldAddress == 0)
            continue;
        // A slot not given has a null argument, 0 as a number, below every
        // typed one: one unsigned compare of the places as numbers, with
        // no test for null of its own.
        for (std::int16_t j = 1; j <= SlotCount; ++j) {
            const std::uintptr_t other = reinterpret_cast<std::uintptr_t>(request.slotArgument[j]);
            if (other < reinterpret_cast<std::uintptr_t>(problem.argument) &&
                request.changes.address[j] == problem.heldAddress) {
                SetProblem(problem, problem.argument, request.slotArgumentEnd[k], HeldBy);
                problem.holder = j;
                return true;
            }
        }
    }
    return false;
}

} // namespace

bool ParseCommandLine(const CommandTail& tail, CommandRequest& request, CommandProblem& problem)
{
    // Nothing given, nothing asked for, no /Q: every field 0, false or null
    // at once.
    FillBytes(&request, 0, sizeof request);

    const unsigned char* next = tail.bytes;
    const unsigned char* const end = tail.bytes + tail.length;
    // The line as given, from its first argument to the end of its last.
    const unsigned char* lineStart = 0;
    const unsigned char* lineEnd = next;
    for (;;) {
        while (next < end && IS_SEPARATOR(*next))
            ++next;
        if (next == end)
            break;
        const unsigned char* const first = next;
        if (lineStart == 0)
            lineStart = first;
        // Leads alone go on through a /, so that "//L" or "-/L" is named
        // whole, as typed, rather than as a lone "/": first the leads, then
        // the rest up to a / or a blank. No lead is a blank.
        while (next < end && (*next == '/' || *next == '-'))
            ++next;
        // A switch is an argument that starts with a lead: one the leads'
        // loop went past, which is a compare of two pointers rather than
        // the first byte's two again.
        const unsigned char* const rest = next;
        while (next < end && !IS_SEPARATOR(*next) && *next != '/')
            ++next;
        lineEnd = next;
        const char* const reason = rest != first ? TakeSwitch(first, next, request) : TakeSlot(first, next, request);
        if (reason != 0) {
            SetProblem(problem, first, next, reason);
            return false;
        }
    }
    // /? has its text to show; /Q with nothing else would leave nothing:
    // /L and /P only list. The message shows the line as given.
    static_assert((1 << FillSlots) <= 0xFF && (1 << ProbeUarts) <= 0xFF, "/F's and /P's bits must fit in a byte");
    // The switches' low byte read once: each use of the field would load
    // it again.
    const std::uint8_t switches = static_cast<std::uint8_t>(request.switches);
    request.changes.fill = static_cast<std::uint8_t>(switches & 1 << FillSlots);
    request.changes.probe = static_cast<std::uint8_t>(switches & 1 << ProbeUarts);
    const std::uint16_t actions = 1 << ShowUsage | 1 << FillSlots | 1 << SetEquipmentCount;
    if (request.quietArgument != 0 && (switches & actions) == 0 && request.changes.givenSlots == 0) {
        const char* reason = (switches & 1 << ListTable) != 0 ? QuietWithList : request.changes.probe ? QuietWithProbe : QuietAlone;
        SetProblem(problem, lineStart, lineEnd, reason);
        problem.lead = QuietLead;
        return false;
    }
    if ((request.switches & 1 << ShowUsage) != 0)
        return true;
    PlanSlotChanges(request.changes);
    return !FindSharedAddress(request, problem);
}
