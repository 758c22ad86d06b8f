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

// The xterm 256-colour palette beyond its first 16 (which each terminal sets
// its own way): a 6x6x6 cube of these levels from index 16, red the most
// significant, then a ramp of 24 greys from 8 in steps of 10 from index 232.
constexpr int CubeLevels[6] = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};
constexpr int CubeStart = 16;
constexpr int GreyStart = 232;
constexpr int Greys = 24;

constexpr int SquaredDistance(const unsigned char vga[3], int r, int g, int b)
{
    return (vga[0] - r) * (vga[0] - r) + (vga[1] - g) * (vga[1] - g) + (vga[2] - b) * (vga[2] - b);
}

// The palette entry nearest a VGA colour, by distance in RGB.
constexpr int Nearest256(const unsigned char vga[3])
{
    int best = CubeStart;
    int bestDistance = SquaredDistance(vga, 0, 0, 0);
    for (int i = 0; i < 216; ++i) {
        const int d = SquaredDistance(vga, CubeLevels[i / 36], CubeLevels[i / 6 % 6], CubeLevels[i % 6]);
        if (d < bestDistance) {
            best = CubeStart + i;
            bestDistance = d;
        }
    }
    for (int i = 0; i < Greys; ++i) {
        const int grey = 8 + 10 * i;
        const int d = SquaredDistance(vga, grey, grey, grey);
        if (d < bestDistance) {
            best = GreyStart + i;
            bestDistance = d;
        }
    }
    return best;
}

struct Palette256Map {
    int index[16];
};

constexpr Palette256Map MakePalette256Map()
{
    Palette256Map map{};
    for (int c = 0; c < 16; ++c)
        map.index[c] = Nearest256(VgaPalette[c]);
    return map;
}

constexpr Palette256Map Palette256Of = MakePalette256Map();

// Blue is the desktop of every screen the program draws. Without colour the
// desktop keeps the terminal's own colours and the panels and answer boxes
// turn to reverse video, the way a monochrome adapter's inverse attribute
// shows them. Black is what the shadows (grey on black) and the highlighted
// lines inside a panel (a title, a missing port: bright on black) have in
// common: they keep the terminal's colours too, so they never look like the
// panel they sit on, and a highlight is underlined, so it never looks like a
// shadow or the desktop.
constexpr int DesktopBackground = 1;
constexpr int BarBackground = 0;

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

void AppendIndexed(std::string& out, int introducer, int colour)
{
    AppendParameter(out, introducer);
    out += ";5";
    AppendParameter(out, Palette256Of.index[colour]);
}

void AppendForeground(std::string& out, int colour, ColourMode mode)
{
    if (colour == DefaultColour)
        AppendParameter(out, 39);
    else if (mode == ColourMode::Palette256)
        AppendIndexed(out, 38, colour);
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
    else if (mode == ColourMode::Palette256)
        AppendIndexed(out, 48, colour);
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
    if (from.underline != to.underline)
        AppendParameter(p, to.underline ? 4 : 24);
    if (from.foreground != to.foreground)
        AppendForeground(p, to.foreground, mode);
    if (from.background != to.background)
        AppendBackground(p, to.background, mode);
    return p;
}

} // namespace

ColourMode ChooseColourMode(const char* noColor, const char* colorTerm, bool known, int terminfoColours)
{
    if (!NotSetOrEmpty(noColor) || (known && terminfoColours < 8))
        return ColourMode::Monochrome;
    if (colorTerm != nullptr && (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0))
        return ColourMode::TrueColour;
    if (terminfoColours >= 256)
        return ColourMode::Palette256;
    return ColourMode::Sixteen;
}

Pen PenFor(unsigned char attribute, ColourMode mode)
{
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    const bool blink = (attribute & 0x80) != 0;
    if (mode == ColourMode::Monochrome) {
        const bool bright = (foreground & 8) != 0;
        const bool onBar = background == BarBackground;
        return Pen{DefaultColour, DefaultColour, bright, blink, background != DesktopBackground && !onBar, onBar && bright};
    }
    return Pen{static_cast<std::int8_t>(foreground), static_cast<std::int8_t>(background), false, blink, false, false};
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
