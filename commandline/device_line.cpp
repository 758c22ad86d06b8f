// From the DEVICE= line to the command tail of its arguments.
#include "commandline/device_line.h"

namespace {
const unsigned char ListSwitch[] = {'/', 'L'};

bool IsBlank(unsigned char byte) { return byte == ' ' || byte == '\t'; }

// DOS versions differ in how they end the line they pass.
bool EndsLine(unsigned char byte) { return byte == 0x0D || byte == 0x0A || byte == 0; }
}

std::uint16_t DeviceLineLength(const unsigned char* line, std::uint16_t most)
{
    std::uint16_t length = 0;
    while (length < most && !EndsLine(line[length]))
        ++length;
    return length;
}

CommandTail DeviceArguments(const unsigned char* line, std::uint16_t length)
{
    std::uint16_t next = 0;
    while (next < length && IsBlank(line[next]))
        ++next;
    while (next < length && !IsBlank(line[next]) && line[next] != '/')
        ++next;
    CommandTail tail;
    tail.bytes = line + next;
    tail.length = static_cast<std::uint16_t>(length - next);
    if (!HasArguments(tail)) {
        tail.bytes = ListSwitch;
        tail.length = sizeof ListSwitch;
    }
    return tail;
}
