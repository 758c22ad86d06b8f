// comtab_dos_text: turns the UTF-8 source of a DOS reader's text file into
// the file itself: code page 437, CR LF line ends, lines of at most 78
// columns so that TYPE and the usual viewers never wrap them.
//
//   comtab_dos_text SOURCE.utf8 OUTPUT.TXT
//
// A character with no code page 437 byte, a control character (the DOS
// reader's tools act on those), a tab or a long line stops the build with
// the line's number rather than making a file that reads wrong.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "console/terminal/cp437.h"

namespace {

constexpr std::size_t MaxColumns = 78;

// The printable bytes only: 0x01 to 0x1F and 0x7F stand for glyphs on the
// screen but are controls in a text file.
int Cp437ByteOf(char32_t character)
{
    if (character >= 0x20 && character < 0x7F)
        return static_cast<int>(character);
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        if (Cp437ToUnicode[byte] == character)
            return byte;
    return -1;
}

// One UTF-8 character from text at at; its length, or 0 if malformed.
std::size_t DecodeUtf8(const std::string& text, std::size_t at, char32_t& out)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : lead >> 3 == 30 ? 4 : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    out = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        out = out << 6 | (next & 0x3F);
    }
    return length;
}

bool Fail(const char* path, int line, const char* why)
{
    std::fprintf(stderr, "%s:%d: %s\n", path, line, why);
    return false;
}

bool Convert(const char* path, const std::string& source, std::string& dos)
{
    int line = 1;
    std::size_t column = 0;
    for (std::size_t at = 0; at < source.size();) {
        char32_t character = 0;
        const std::size_t length = DecodeUtf8(source, at, character);
        if (length == 0)
            return Fail(path, line, "malformed UTF-8");
        at += length;
        if (character == '\n') {
            dos += "\r\n";
            ++line;
            column = 0;
            continue;
        }
        const int byte = Cp437ByteOf(character);
        if (byte < 0)
            return Fail(path, line, "a character that code page 437 lacks, or a control character");
        if (++column > MaxColumns)
            return Fail(path, line, "longer than 78 columns");
        dos += static_cast<char>(byte);
    }
    if (column != 0)
        return Fail(path, line, "the last line has no line end");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: comtab_dos_text SOURCE.utf8 OUTPUT.TXT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::perror(argv[1]);
        return 1;
    }
    const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string dos;
    if (!Convert(argv[1], source, dos))
        return 1;
    std::ofstream out(argv[2], std::ios::binary);
    if (!(out << dos) || !out.flush()) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
