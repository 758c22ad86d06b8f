// libvterm set up as a plain UTF-8 terminal of the given size, with its
// screen layer keeping the cells and its fallbacks catching what it does
// not implement.
#include "tests/vterm/vterm_screen.h"

#include <cstdio>

#include <vterm.h>

namespace {

std::string Printable(const char* bytes, std::size_t length)
{
    std::string s;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x20 || b >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", b);
            s += hex;
        } else {
            s += static_cast<char>(b);
        }
    }
    return s;
}

ShownColour ColourOf(const VTermColor& colour)
{
    ShownColour shown;
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
        shown.kind = ShownColour::Default;
    } else if (VTERM_COLOR_IS_INDEXED(&colour)) {
        shown.kind = ShownColour::Indexed;
        shown.value = colour.indexed.idx;
    } else {
        shown.kind = ShownColour::Rgb;
        shown.value = colour.rgb.red << 16 | colour.rgb.green << 8 | colour.rgb.blue;
    }
    return shown;
}

} // namespace

struct VtermCallbacks {
    static VtermScreen& Of(void* user) { return *static_cast<VtermScreen*>(user); }

    static int TermProp(VTermProp prop, VTermValue* value, void* user)
    {
        if (prop == VTERM_PROP_CURSORVISIBLE)
            Of(user).cursorVisible_ = value->boolean != 0;
        return 1;
    }
    static int Bell(void* user)
    {
        ++Of(user).bells_;
        return 1;
    }
    static int PushLine(int, const VTermScreenCell*, void* user)
    {
        ++Of(user).scrolls_;
        return 1;
    }
    static int Control(unsigned char control, void* user)
    {
        char text[16];
        std::snprintf(text, sizeof text, "control %02X", control);
        Of(user).unrecognised_.push_back(text);
        return 1;
    }
    static int Csi(const char* leader, const long args[], int count, const char* intermediates, char command,
                   void* user)
    {
        std::string s = "CSI ";
        if (leader != nullptr)
            s += leader;
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                s += ';';
            if (!CSI_ARG_IS_MISSING(args[i]))
                s += std::to_string(CSI_ARG(args[i]));
        }
        if (intermediates != nullptr)
            s += intermediates;
        s += command;
        Of(user).unrecognised_.push_back(s);
        return 1;
    }
    static int Osc(const char* command, std::size_t length, void* user)
    {
        Of(user).unrecognised_.push_back("OSC " + Printable(command, length));
        return 1;
    }
    static int Dcs(const char* command, std::size_t length, void* user)
    {
        Of(user).unrecognised_.push_back("DCS " + Printable(command, length));
        return 1;
    }
};

namespace {

const VTermScreenCallbacks ScreenCallbacks = {
    nullptr,                      // damage
    nullptr,                      // moverect
    nullptr,                      // movecursor
    VtermCallbacks::TermProp,
    VtermCallbacks::Bell,
    nullptr,                      // resize
    VtermCallbacks::PushLine,
    nullptr,                      // sb_popline
};

const VTermParserCallbacks Fallbacks = {
    nullptr,                      // text
    VtermCallbacks::Control,
    nullptr,                      // escape
    VtermCallbacks::Csi,
    VtermCallbacks::Osc,
    VtermCallbacks::Dcs,
    nullptr,                      // resize
};

} // namespace

VtermScreen::VtermScreen(int rows, int columns)
    : rows_(rows), columns_(columns), vt_(vterm_new(rows, columns)), screen_(vterm_obtain_screen(vt_))
{
    vterm_set_utf8(vt_, 1);
    vterm_screen_set_callbacks(screen_, &ScreenCallbacks, this);
    vterm_screen_set_unrecognised_fallbacks(screen_, &Fallbacks, this);
    vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen()
{
    vterm_free(vt_);
}

void VtermScreen::Feed(const std::string& bytes)
{
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
}

ShownCell VtermScreen::At(int row, int column) const
{
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    ShownCell shown;
    shown.character = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
    shown.combined = cell.chars[0] != 0 && cell.chars[1] != 0;
    shown.width = cell.width;
    shown.foreground = ColourOf(cell.fg);
    shown.background = ColourOf(cell.bg);
    shown.bold = cell.attrs.bold;
    shown.blink = cell.attrs.blink;
    shown.reverse = cell.attrs.reverse;
    shown.underline = cell.attrs.underline != 0;
    shown.otherRendition = cell.attrs.italic || cell.attrs.strike || cell.attrs.font;
    return shown;
}

int VtermScreen::CursorRow() const
{
    VTermPos position;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
    return position.row + 1;
}

int VtermScreen::CursorColumn() const
{
    VTermPos position;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
    return position.col + 1;
}
