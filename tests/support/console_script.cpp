// Reading and performing a console script (console_script.h). Written in
// the C++ that g++ and Open Watcom's wpp both take, without a library, since
// the DOS test program carries it: no constexpr, no standard headers but
// cstdint, 16-bit arithmetic only.
#include "tests/support/console_script.h"

#include "base/text.h"
#include "console/console.h"

namespace {

const std::uint16_t MaxKept = 24;
const std::uint16_t LastRow = 25;
const std::uint16_t LastColumn = 80;

struct Word {
    const char* first;
    const char* end;
};

// The rest of one line, word by word.
struct Line {
    const char* next;
    const char* end;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The next word, or an empty one at the end of the line.
Word NextWord(Line& line)
{
    while (line.next < line.end && IsBlank(*line.next))
        ++line.next;
    Word word;
    word.first = line.next;
    while (line.next < line.end && !IsBlank(*line.next))
        ++line.next;
    word.end = line.next;
    return word;
}

bool IsEmpty(const Word& word) { return word.first == word.end; }

bool Is(const Word& word, const char* literal)
{
    const char* c = word.first;
    for (; c < word.end && *literal != 0; ++c, ++literal)
        if (*c != *literal)
            return false;
    return c == word.end && *literal == 0;
}

std::int16_t HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<std::int16_t>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<std::int16_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<std::int16_t>(c - 'a' + 10);
    return -1;
}

// One to four decimal digits from first to end, from smallest to largest.
bool Decimal(const char* first, const char* end, std::uint16_t smallest, std::uint16_t largest, std::uint16_t& value)
{
    if (first == end || end - first > 4)
        return false;
    std::uint16_t number = 0;
    for (const char* c = first; c < end; ++c) {
        if (*c < '0' || *c > '9')
            return false;
        number = static_cast<std::uint16_t>(number * 10 + (*c - '0'));
    }
    if (number < smallest || number > largest)
        return false;
    value = number;
    return true;
}

bool Number(const Word& word, std::uint16_t smallest, std::uint16_t largest, std::uint16_t& value)
{
    return Decimal(word.first, word.end, smallest, largest, value);
}

// HH or HH*N, appended to text; false for anything else, or past its
// capacity.
bool AppendBytes(Text& text, const Word& word)
{
    if (word.end - word.first < 2 || HexDigit(word.first[0]) < 0 || HexDigit(word.first[1]) < 0)
        return false;
    const unsigned char byte = static_cast<unsigned char>(HexDigit(word.first[0]) << 4 | HexDigit(word.first[1]));
    std::uint16_t count = 1;
    if (word.end - word.first != 2 &&
        (word.first[2] != '*' || !Decimal(word.first + 3, word.end, 1, Text::Capacity, count)))
        return false;
    if (count > Text::Capacity - text.length)
        return false;
    for (std::uint16_t i = 0; i < count; ++i)
        Append(text, byte);
    return true;
}

void AppendHex(Text& text, std::uint16_t value, std::uint16_t digits)
{
    const char Digits[] = "0123456789ABCDEF";
    while (digits > 0) {
        --digits;
        Append(text, static_cast<unsigned char>(Digits[(value >> (digits * 4)) & 15]));
    }
}

struct Kept {
    std::uint16_t count;
    std::int16_t values[MaxKept];
};

bool Keep(Kept& kept, std::int16_t value, bool perform)
{
    if (kept.count == MaxKept)
        return false;
    kept.values[kept.count] = perform ? value : 0;
    ++kept.count;
    return true;
}

void Print(Kept& kept)
{
    LocalText text;
    for (std::uint16_t i = 0; i < kept.count; ++i) {
        if (i != 0)
            Append(text, ' ');
        const std::uint16_t value = static_cast<std::uint16_t>(kept.values[i]);
        AppendHex(text, value, value > 0xFF ? 4 : 2);
    }
    WriteText(text);
    kept.count = 0;
}

// A row and a column on the screen, as the next two words.
bool Place(Line& line, std::int16_t& row, std::int16_t& column)
{
    std::uint16_t r = 0;
    std::uint16_t c = 0;
    const Word rowWord = NextWord(line);
    const Word columnWord = NextWord(line);
    if (!Number(rowWord, 1, LastRow, r) || !Number(columnWord, 1, LastColumn, c))
        return false;
    row = static_cast<std::int16_t>(r);
    column = static_cast<std::int16_t>(c);
    return true;
}

// One line's operation; false when the line is not one. An empty line is
// none, which counts as true.
bool Perform(Line& line, Kept& kept, bool perform, CellReadCheck check)
{
    const Word operation = NextWord(line);
    if (IsEmpty(operation))
        return true;
    std::int16_t row = 0;
    std::int16_t column = 0;
    if (Is(operation, "clear")) {
        if (perform)
            ClearScreen();
    } else if (Is(operation, "colour")) {
        std::uint16_t foreground = 0;
        std::uint16_t background = 0;
        const Word foregroundWord = NextWord(line);
        const Word backgroundWord = NextWord(line);
        if (!Number(foregroundWord, 0, 255, foreground) || !Number(backgroundWord, 0, 255, background))
            return false;
        if (perform)
            SetTextColour(static_cast<std::int16_t>(foreground), static_cast<std::int16_t>(background));
    } else if (Is(operation, "move") || Is(operation, "print")) {
        if (!Place(line, row, column))
            return false;
        if (perform)
            MoveCursor(row, column);
        if (Is(operation, "print")) {
            if (perform)
                Print(kept);
            kept.count = 0;
        }
    } else if (Is(operation, "text") || Is(operation, "line")) {
        LocalText text;
        for (Word word = NextWord(line); !IsEmpty(word); word = NextWord(line))
            if (!AppendBytes(text, word))
                return false;
        if (perform && Is(operation, "text"))
            WriteText(text);
        else if (perform)
            WriteLine(text);
    } else if (Is(operation, "char") || Is(operation, "attr")) {
        if (!Place(line, row, column))
            return false;
        std::int16_t value = 0;
        const bool attribute = Is(operation, "attr");
        if (perform)
            value = attribute ? ReadCellAttribute(row, column) : ReadCellChar(row, column);
        if (perform && check)
            check(row, column, attribute, value);
        if (!Keep(kept, value, perform))
            return false;
    } else if (Is(operation, "row") || Is(operation, "column")) {
        std::int16_t value = 0;
        if (perform)
            value = Is(operation, "row") ? CursorRow() : CursorColumn();
        if (!Keep(kept, value, perform))
            return false;
    } else if (Is(operation, "recolour")) {
        std::uint16_t count = 0;
        std::uint16_t foreground = 0;
        std::uint16_t background = 0;
        const Word countWord = NextWord(line);
        const Word foregroundWord = NextWord(line);
        const Word backgroundWord = NextWord(line);
        if (!Number(countWord, 0, Text::Capacity, count) || !Number(foregroundWord, 0, 255, foreground) ||
            !Number(backgroundWord, 0, 255, background))
            return false;
        if (perform)
            RecolourCells(static_cast<std::int16_t>(count), static_cast<std::int16_t>(foreground),
                          static_cast<std::int16_t>(background));
    } else if (Is(operation, "hide-cursor")) {
        if (perform)
            HideCursor();
    } else if (Is(operation, "show-cursor")) {
        if (perform)
            ShowCursor();
    } else if (Is(operation, "beep")) {
        if (perform)
            Beep();
    } else {
        return false;
    }
    return IsEmpty(NextWord(line));
}

} // namespace

std::uint16_t RunConsoleScript(const char* text, std::uint16_t length, bool perform, CellReadCheck check)
{
    const char* const end = text + length;
    Kept kept;
    kept.count = 0;
    bool cleared = false;
    std::uint16_t number = 0;
    for (const char* next = text; next < end;) {
        Line line;
        line.next = next;
        line.end = next;
        while (line.end < end && *line.end != '\n')
            ++line.end;
        next = line.end < end ? line.end + 1 : end;
        ++number;
        Line first = line;
        const Word operation = NextWord(first);
        if (IsEmpty(operation))
            continue;
        // The screen the script starts on is the harness's pattern on DOS
        // and grey blanks on the host: nothing may be read or kept of it.
        if (!cleared && !Is(operation, "clear"))
            return number;
        cleared = true;
        if (!Perform(line, kept, perform, check))
            return number;
    }
    return cleared ? 0 : 1;
}
