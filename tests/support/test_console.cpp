// PollKey and EndProgram for tests, over the emulated screen.
#include "tests/support/test_console.h"

#include "console/console.h"
#include "console/screen.h"
#include "ports/bda_host.h"

namespace {

struct ProgramEnded {};
struct KeysRanOut {};

std::vector<ScriptedKey> Script;
std::size_t NextKey = 0;
bool EmptyPollServed = false;
int IdlePolls = 0;

} // namespace

void StartTestRun(const std::vector<ScriptedKey>& keys)
{
    ResetScreen(EmulatedScreen);
    ResetHostPortTable();
    Script = keys;
    NextKey = 0;
    EmptyPollServed = false;
    IdlePolls = 0;
}

std::size_t KeysUsed() { return NextKey; }

namespace {

Text NextScriptedKey()
{
    if (NextKey >= Script.size()) {
        if (++IdlePolls > IdlePollLimit)
            throw KeysRanOut{};
        return Text{};
    }
    const ScriptedKey& next = Script[NextKey];
    // A key pressed while the program waits is preceded by one empty poll;
    // type-ahead is already in the buffer.
    if (!next.typedAhead && !EmptyPollServed) {
        EmptyPollServed = true;
        return Text{};
    }
    EmptyPollServed = false;
    ++NextKey;
    return next.key;
}

} // namespace

void PollKey(Text& key) { key = NextScriptedKey(); }

void EndProgram()
{
    LeaveCursorForPrompt(EmulatedScreen);
    throw ProgramEnded{};
}

RunOutcome RunUntilEnd(void (*body)())
{
    try {
        body();
    } catch (const ProgramEnded&) {
        return RunOutcome::Ended;
    } catch (const KeysRanOut&) {
        return RunOutcome::KeysRanOut;
    }
    return RunOutcome::Returned;
}
