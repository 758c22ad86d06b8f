// Attribute to pen, and pen to SGR parameters.
#include "console/terminal/pen.h"

#include <cstring>

namespace {

// The PC numbers its colours blue, green, red (bit 0 blue); ANSI numbers
// them red, green, blue (bit 0 red). PC 6 (brown) is ANSI 3, which terminals
// show as brown or dark yellow.
constexpr int AnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The VGA's 16 text colours, brown with its halved green included.
constexpr unsigned char VgaPalette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// Blue is the desktop of every screen the program draws. Without colour the
// desktop keeps the terminal's own colours and every other background (the
// panels, the answer boxes, the black of the shadows and title bars) turns
// to reverse video, so panels and shadows stand out from the desktop the way
// a monochrome adapter's inverse attribute does.
constexpr int DesktopBackground = 1;

bool NotSetOrEmpty(const char* value) { return value == nullptr || *value == '\0'; }

void AppendNumber(std::string& out, int value)
{
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0)
        out += digits[--n];
}

void AppendParameter(std::string& out, int value)
{
    if (!out.empty())
        out += ';';
    AppendNumber(out, value);
}

void AppendRgb(std::string& out, int introducer, int colour)
{
    AppendParameter(out, introducer);
    out += ";2";
    for (int i = 0; i < 3; ++i)
        AppendParameter(out, VgaPalette[colour][i]);
}

void AppendForeground(std::string& out, int colour, ColourMode mode)
{
    if (colour == DefaultColour)
        AppendParameter(out, 39);
    else if (mode == ColourMode::TrueColour)
        AppendRgb(out, 38, colour);
    else if (colour < 8)
        AppendParameter(out, 30 + AnsiOrder[colour]);
    else
        AppendParameter(out, 90 + AnsiOrder[colour - 8]);   // bright, without bold's heavier face
}

void AppendBackground(std::string& out, int colour, ColourMode mode)
{
    if (colour == DefaultColour)
        AppendParameter(out, 49);
    else if (mode == ColourMode::TrueColour)
        AppendRgb(out, 48, colour);
    else
        AppendParameter(out, 40 + AnsiOrder[colour]);
}

// Parameters for every way `to` differs from `from`.
std::string ChangedParameters(const Pen& from, const Pen& to, ColourMode mode)
{
    std::string p;
    if (from.bold != to.bold)
        AppendParameter(p, to.bold ? 1 : 22);
    if (from.blink != to.blink)
        AppendParameter(p, to.blink ? 5 : 25);
    if (from.reverse != to.reverse)
        AppendParameter(p, to.reverse ? 7 : 27);
    if (from.foreground != to.foreground)
        AppendForeground(p, to.foreground, mode);
    if (from.background != to.background)
        AppendBackground(p, to.background, mode);
    return p;
}

} // namespace

ColourMode ChooseColourMode(const char* noColor, const char* colorTerm)
{
    if (!NotSetOrEmpty(noColor))
        return ColourMode::Monochrome;
    if (colorTerm != nullptr && (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0))
        return ColourMode::TrueColour;
    return ColourMode::Sixteen;
}

Pen PenFor(unsigned char attribute, ColourMode mode)
{
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    const bool blink = (attribute & 0x80) != 0;
    if (mode == ColourMode::Monochrome)
        return Pen{DefaultColour, DefaultColour, (foreground & 8) != 0, blink, background != DesktopBackground};
    return Pen{static_cast<std::int8_t>(foreground), static_cast<std::int8_t>(background), false, blink, false};
}

void AppendPenChange(std::string& out, const Pen* from, const Pen& to, ColourMode mode)
{
    if (from != nullptr && *from == to)
        return;
    // A reset followed by what differs from the plain pen is sometimes the
    // shorter way, e.g. when bold, blink and reverse all go at once.
    const std::string rest = ChangedParameters(PlainPen, to, mode);
    const std::string reset = rest.empty() ? std::string() : "0;" + rest;
    std::string parameters = reset;
    if (from != nullptr) {
        const std::string changes = ChangedParameters(*from, to, mode);
        if (changes.size() <= reset.size())
            parameters = changes;
    }
    out += "\x1b[";
    out += parameters;
    out += 'm';
}
