// PollKey and EndProgram for a terminal: the emulated screen reaches the
// terminal when the program waits for a key and when it ends, and the
// terminal's input comes back as PC keys.
#include "console/terminal/terminal_console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/screen.h"
#include "console/terminal/charset.h"
#include "console/terminal/keys.h"
#include "console/terminal/pen.h"
#include "console/terminal/terminfo.h"
#include "console/terminal/tty.h"
#include "console/terminal/writer.h"

namespace {

// The prompts poll without a pause, as on DOS. When a poll finds nothing
// after one that found nothing, it sleeps on the terminal until a key, a
// resize, a continue after a stop or the terminal's end wakes it, so that a
// waiting prompt never runs; only a lone Esc (or an unfinished sequence)
// bounds the sleep, by the time left of its wait. The first empty poll never
// sleeps, so a prompt's flush of keys typed ahead ends at once.
constexpr int SleepUntilWoken = -1;

// A terminal that reports no size is taken to be a VT100's 80x24.
constexpr int AssumedRows = 24;
constexpr int AssumedColumns = 80;

GlyphTable Glyphs;
std::optional<ScreenWriter> Writer;
KeyDecoder Decoder;
bool LastPollEmpty = false;
PcScreen LastShown;       // what the writer was last given
bool MustShow = true;     // the writer has something to send whatever the screen

Millis Now()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<Millis>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void SizeOfTerminal(int& rows, int& columns)
{
    if (!TerminalSize(rows, columns)) {
        rows = AssumedRows;
        columns = AssumedColumns;
    }
}

// GNU screen erases in the terminal's default colours unless told otherwise;
// tmux, xterm and its kin, and the Linux console erase in the current one.
bool TerminalErasesInColour()
{
    return std::getenv("STY") == nullptr || std::getenv("TMUX") != nullptr;
}

// Ends the run with nothing more to show: the terminal has gone away.
[[noreturn]] void EndAtOnce()
{
    ReleaseTerminal(std::string(), 0);
}

void TakeEvents()
{
    const unsigned events = TakeTerminalEvents();
    if (events & Continued) {
        RetakeTerminal();
        Writer->Forget();
    }
    if (events & (Resized | Continued)) {
        int rows, columns;
        SizeOfTerminal(rows, columns);
        Writer->SetTerminalSize(rows, columns);
        PrepareRestore(rows);
        MustShow = true;
    }
}

// What the terminal shows of a screen: its cells, the cursor and the bells.
bool SameDisplay(const PcScreen& a, const PcScreen& b)
{
    return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0 && a.row == b.row && a.column == b.column
           && a.cursorStart == b.cursorStart && a.bells == b.bells;
}

void ReadInput()
{
    unsigned char bytes[256];
    std::size_t count;
    if (ReadTerminal(bytes, sizeof bytes, count) == TerminalState::Gone)
        EndAtOnce();
    Decoder.Feed(bytes, count, Now());
}

// A prompt polls twice before it sleeps, and wakes for events that draw
// nothing; the comparison keeps the writer's work for the polls after the
// program drew something.
void Show()
{
    if (!MustShow && SameDisplay(LastShown, EmulatedScreen))
        return;
    std::string bytes;
    Writer->Render(EmulatedScreen, bytes);
    LastShown = EmulatedScreen;
    MustShow = false;
    if (!bytes.empty() && WriteTerminal(bytes) == TerminalState::Gone)
        EndAtOnce();
}

constexpr std::uint8_t EscByte = 27;
constexpr std::uint8_t CtrlZByte = 0x1A;

bool IsByte(const PcKey& key, std::uint8_t byte) { return key.length == 1 && key.bytes[0] == byte; }

// Ctrl-Z is no key here but the terminal's suspend, as a shell user expects
// (on DOS it is a key like any other): the program stops, and once continued
// takes the terminal again, to repaint at the next show. While the notice
// hides the screen, no key may answer a question the user cannot see: every
// key but Esc is thrown away, and Esc still ends the program as at any wait.
bool NextKey(PcKey& key)
{
    while (Decoder.Next(key, Now())) {
        if (IsByte(key, CtrlZByte)) {
            StopAsSuspendKey();
            TakeEvents();
        } else if (!Writer->TooSmall() || IsByte(key, EscByte)) {
            return true;
        }
    }
    return false;
}

bool ReadKey(PcKey& key)
{
    ReadInput();
    return NextKey(key);
}

Text AsText(const PcKey& key)
{
    LocalText text;
    for (int i = 0; i < key.length; ++i)
        Append(text, key.bytes[i]);
    return text;
}

} // namespace

bool StartTerminalConsole()
{
    std::string why;
    if (!OpenTerminal(why)) {
        std::fprintf(stderr, "comtab: %s\n", why.c_str());
        return false;
    }
    const TerminalEntry entry = ReadTerminalEntry();
    if (!entry.addressable) {
        const char* name = std::getenv("TERM");
        std::fprintf(stderr, "comtab: the terminal cannot move its cursor to a given place, which the "
                     "screens need: TERM=%s\n", name != nullptr ? name : "");
        return false;
    }
    int rows, columns;
    SizeOfTerminal(rows, columns);
    if (rows < ScreenWriter::MinRows || columns < ScreenWriter::MinColumns) {
        std::fprintf(stderr, "%s\n", ScreenWriter::TooSmallNotice(rows, columns).c_str());
        return false;
    }
    PrepareRestore(rows);
    if (!TakeTerminal(why)) {
        std::fprintf(stderr, "comtab: %s\n", why.c_str());
        return false;
    }
    Glyphs = GlyphsForCharset(LocaleCharset());
    Writer.emplace(ChooseColourMode(std::getenv("NO_COLOR"), std::getenv("COLORTERM"), entry.known, entry.colours),
                   TerminalErasesInColour(), rows, columns, Glyphs);
    ResetScreen(EmulatedScreen);
    return true;
}

// Every poll brings the terminal up to date, after reading what waits, so
// that a key which arrives before the screen shows counts as typed ahead.
// After an empty poll nothing was drawn, and the sleep reads what comes.
void PollKey(Text& polled)
{
    TakeEvents();
    PcKey key;
    bool found = NextKey(key);
    if (!found && !LastPollEmpty)
        found = ReadKey(key);
    Show();
    if (!found && LastPollEmpty) {
        const Millis escWait = Decoder.WaitLeft(Now());
        const Waited woke = WaitForTerminal(escWait >= 0 ? static_cast<int>(escWait) : SleepUntilWoken);
        if (woke == Waited::Gone)
            EndAtOnce();
        TakeEvents();
        Show();
        found = woke == Waited::Input ? ReadKey(key) : NextKey(key);
    }
    LastPollEmpty = !found;
    polled = found ? AsText(key) : Text{};
}

void EndProgram()
{
    LeaveCursorForPrompt(EmulatedScreen);
    std::string bytes;
    Writer->Render(EmulatedScreen, bytes, false);
    ReleaseTerminal(bytes, 0);
}
