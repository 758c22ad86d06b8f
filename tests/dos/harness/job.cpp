// Reading the job file into the job and the hooks' key script.
#include "tests/dos/harness/job.h"

#include "tests/dos/harness/hooks.h"

namespace {

struct Words {
    const char* next;
    const char* end;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The next word, or an empty one at the end of the text.
Words NextWord(Words& words)
{
    while (words.next < words.end && IsBlank(*words.next))
        ++words.next;
    Words word{words.next, words.next};
    while (words.next < words.end && !IsBlank(*words.next))
        ++words.next;
    word.end = words.next;
    return word;
}

bool Is(const Words& word, const char* literal)
{
    const char* c = word.next;
    for (; c < word.end && *literal != 0; ++c, ++literal)
        if (*c != *literal)
            return false;
    return c == word.end && *literal == 0;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool HexByte(const Words& word, std::uint8_t& value)
{
    if (word.end - word.next != 2 || HexDigit(word.next[0]) < 0 || HexDigit(word.next[1]) < 0)
        return false;
    value = static_cast<std::uint8_t>(HexDigit(word.next[0]) << 4 | HexDigit(word.next[1]));
    return true;
}

// One to four hex digits.
bool HexWord(const Words& word, std::uint16_t& value)
{
    const long digits = word.end - word.next;
    if (digits < 1 || digits > 4)
        return false;
    value = 0;
    for (const char* c = word.next; c < word.end; ++c) {
        if (HexDigit(*c) < 0)
            return false;
        value = static_cast<std::uint16_t>(value << 4 | HexDigit(*c));
    }
    return true;
}

bool Decimal(const Words& word, std::uint16_t& value)
{
    if (word.next == word.end)
        return false;
    value = 0;
    for (const char* c = word.next; c < word.end; ++c) {
        if (*c < '0' || *c > '9')
            return false;
        value = static_cast<std::uint16_t>(value * 10 + (*c - '0'));
    }
    return true;
}

bool AddKey(std::uint8_t code, std::uint8_t flags)
{
    if (HookKeyCount >= MaxHookKeys)
        return false;
    HookKeys[HookKeyCount++] = HookKey{code, flags};
    return true;
}

// "wait|ahead BYTE [BYTE]": two bytes only for an extended key, 00 first;
// or "break".
bool ParseKey(Words& words)
{
    const Words arrival = NextWord(words);
    std::uint8_t flags = 0;
    if (Is(arrival, "break"))
        return AddKey(0, KeyFlag::Break);
    if (Is(arrival, "ahead"))
        flags = KeyFlag::TypedAhead;
    else if (!Is(arrival, "wait"))
        return false;
    std::uint8_t code = 0;
    if (!HexByte(NextWord(words), code))
        return false;
    const Words rest = words;
    std::uint8_t scan = 0;
    if (code == 0 && HexByte(NextWord(words), scan)) {
        code = scan;
        flags |= KeyFlag::Extended;
    } else {
        words = rest;
    }
    return AddKey(code, flags);
}

// "COUNT BYTE...": the command tail, as it goes into the child's prefix.
bool ParseTail(Words& words, Job& job)
{
    std::uint16_t count = 0;
    if (!Decimal(NextWord(words), count) || count > TailCapacity)
        return false;
    for (std::uint16_t i = 0; i < count; ++i)
        if (!HexByte(NextWord(words), job.tail[i]))
            return false;
    job.hasTail = true;
    return true;
}

// "N": paragraphs, at least the prefix's 16.
bool ParseMemory(Words& words, Job& job)
{
    return Decimal(NextWord(words), job.memory) && job.memory >= 16;
}

bool ParseStart(Words& words, Job& job)
{
    const Words how = NextWord(words);
    if (Is(how, "fffe"))
        job.start = ChildStart::StackFffe;
    else if (Is(how, "top"))
        job.start = ChildStart::StackTop;
    else
        return false;
    return true;
}

bool ParseRows(Words& words, Job& job)
{
    std::uint16_t rows = 0;
    if (!Decimal(NextWord(words), rows) || (rows != 43 && rows != 50))
        return false;
    job.rows = static_cast<std::uint8_t>(rows);
    return true;
}

// "0" to "7": the pages a text mode of 80 columns has at most.
bool ParsePage(Words& words, Job& job)
{
    std::uint16_t page = 0;
    if (!Decimal(NextWord(words), page) || page > 7)
        return false;
    job.page = static_cast<std::uint8_t>(page);
    job.hasPage = true;
    return true;
}

bool ParseStandardInput(Words& words, Job& job)
{
    const Words what = NextWord(words);
    if (Is(what, "nul"))
        job.standardInput = StandardInput::Nul;
    else if (Is(what, "file"))
        job.standardInput = StandardInput::File;
    else
        return false;
    return true;
}

// "BASE DIVISOR LCR MCR IER SCRATCH FCR": a base not given before, the line
// control without its DLAB bit (the divisor goes in through the latch).
bool ParseUart(Words& words, Job& job)
{
    if (job.uartCount >= MaxUarts)
        return false;
    UartSetting& uart = job.uarts[job.uartCount];
    if (!HexWord(NextWord(words), uart.base) || !HexWord(NextWord(words), uart.divisor) ||
        !HexByte(NextWord(words), uart.lineControl) || !HexByte(NextWord(words), uart.modemControl) ||
        !HexByte(NextWord(words), uart.interruptEnable) || !HexByte(NextWord(words), uart.scratch) ||
        !HexByte(NextWord(words), uart.fifoControl) || (uart.lineControl & 0x80) != 0)
        return false;
    for (std::uint8_t i = 0; i < job.uartCount; ++i)
        if (job.uarts[i].base == uart.base)
            return false;
    ++job.uartCount;
    return true;
}

// "IRQ BASE send|quiet": one of the lines the program's probe watches.
bool ParseOwner(Words& words, Job& job)
{
    std::uint16_t irq = 0;
    if (!Decimal(NextWord(words), irq) || irq < 2 || irq > 7 || !HexWord(NextWord(words), job.ownerBase))
        return false;
    const Words how = NextWord(words);
    job.ownerSending = Is(how, "send");
    job.ownerIrq = static_cast<std::uint8_t>(irq);
    return job.ownerSending || Is(how, "quiet");
}

bool ParseTimeouts(Words& words, Job& job)
{
    for (std::uint8_t& timeout : job.timeouts)
        if (!HexByte(NextWord(words), timeout))
            return false;
    return job.hasTimeouts = true;
}

enum class Item { Unknown, Read, Malformed };

// The items of the start state.
Item ParseStartState(const Words& word, Words& words, Job& job)
{
    bool valid = false;
    if (Is(word, "memory"))
        valid = ParseMemory(words, job);
    else if (Is(word, "sp"))
        valid = ParseStart(words, job);
    else if (Is(word, "mode"))
        valid = job.hasMode = HexByte(NextWord(words), job.mode);
    else if (Is(word, "rows"))
        valid = ParseRows(words, job);
    else if (Is(word, "page"))
        valid = ParsePage(words, job);
    else if (Is(word, "stdin"))
        valid = ParseStandardInput(words, job);
    else if (Is(word, "stdout"))
        valid = job.readOnlyOutput = Is(NextWord(words), "readonly");
    else if (Is(word, "break-at-write"))
        valid = job.breakAtWrite = true;
    else if (Is(word, "equipment"))
        valid = job.hasEquipment = HexWord(NextWord(words), job.equipment);
    else if (Is(word, "timeouts"))
        valid = ParseTimeouts(words, job);
    else if (Is(word, "pic-mask"))
        valid = job.hasPicMask = HexByte(NextWord(words), job.picMask);
    else if (Is(word, "slave-mask"))
        valid = job.hasSlaveMask = HexByte(NextWord(words), job.slaveMask);
    else if (Is(word, "uart"))
        valid = ParseUart(words, job);
    else if (Is(word, "owner"))
        valid = ParseOwner(words, job);
    else
        return Item::Unknown;
    return valid ? Item::Read : Item::Malformed;
}

} // namespace

bool ParseJob(const char* text, std::uint16_t length, Job& job)
{
    Words words{text, text + length};
    bool haveTable = false;
    bool haveLimit = false;
    HookKeyCount = 0;
    for (Words word = NextWord(words); word.next != word.end; word = NextWord(words)) {
        if (Is(word, "idle-limit")) {
            if (!Decimal(NextWord(words), job.idleLimit))
                return false;
            haveLimit = true;
        } else if (Is(word, "table")) {
            for (std::uint8_t& byte : job.table)
                if (!HexByte(NextWord(words), byte))
                    return false;
            haveTable = true;
        } else if (Is(word, "tail")) {
            if (!ParseTail(words, job))
                return false;
        } else if (const Item item = ParseStartState(word, words, job); item != Item::Unknown) {
            if (item == Item::Malformed)
                return false;
        } else if (!Is(word, "key") || !ParseKey(words)) {
            return false;
        }
    }
    return haveTable && haveLimit;
}
