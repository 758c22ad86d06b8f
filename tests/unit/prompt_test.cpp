// Key prompts: type-ahead is thrown away, Esc and Ctrl-C end the program,
// choices match whole keys exactly.
#include <gtest/gtest.h>

#include <string>

#include "kit/prompt.h"
#include "tests/support/test_console.h"

namespace {

// Turns the words of a script into keys and reports the parser's own message if it refuses them.
// The check is an EXPECT because a fatal ASSERT is allowed only in functions that return void;
// after a failure the caller still goes on with whatever keys were parsed.
std::vector<ScriptedKey> Script(const std::string& words)
{
    std::vector<ScriptedKey> keys;
    std::string error;
    EXPECT_TRUE(ParseKeyScript(words, keys, error)) << error;
    return keys;
}

// Builds a text from byte values, so it can hold a zero byte. Two-byte keys need that, since they
// start with 0, as in 0, 0x48 for Up.
Text Bytes(std::initializer_list<unsigned char> bytes)
{
    LocalText text;
    for (unsigned char b : bytes)
        Append(text, b);
    return text;
}

// RunUntilEnd is given a function without arguments or result, so the choices go in and the answer
// comes out through these variables. Each case sets them again before its run.
Text Choices;
std::int16_t Answer;
bool AfterPrompt;

// The flag is set only if ChooseKey returns. When the key ends the program inside the prompt, the
// flag stays false, and that is how the tests see that nothing after it ran.
void ChooseOnce()
{
    Answer = ChooseKey(Choices);
    AfterPrompt = true;
}

void WaitOnce()
{
    WaitForKey();
    AfterPrompt = true;
}

// The answer is compared only when the outcome is Returned, so the 0 in the Ended rows is just a
// filler. The last key is compared in both cases.
struct ChooseCase {
    const char* keys;
    Text choices;
    RunOutcome outcome;
    int answer;
    Text lastKey;
};

} // namespace

TEST(ChooseKey, FindsTheKeyOrEndsOnEscOrCtrlC)
{
    // Answers count from 1 in this order: y is 1, Y is 2 and Enter, byte 13, is 3. An answer of 0
    // means the key is not among the choices.
    const Text yes = Bytes({'y', 'Y', 13, 'n', 'N'});
    const ChooseCase cases[] = {
        {"y", yes, RunOutcome::Returned, 1, Bytes({'y'})},
        {"Y", yes, RunOutcome::Returned, 2, Bytes({'Y'})},
        {"Enter", yes, RunOutcome::Returned, 3, Bytes({13})},
        {"n", yes, RunOutcome::Returned, 4, Bytes({'n'})},
        {"N", yes, RunOutcome::Returned, 5, Bytes({'N'})},
        {"q", yes, RunOutcome::Returned, 0, Bytes({'q'})},
        {"Up", yes, RunOutcome::Returned, 0, Bytes({0, 0x48})},
        {"e1B", yes, RunOutcome::Returned, 0, Bytes({0, 27})},            // not Esc
        {"Esc", yes, RunOutcome::Ended, 0, Bytes({27})},
        {"Esc", Bytes({27, 'a'}), RunOutcome::Ended, 0, Bytes({27})},     // Esc before the search
        {"y", Text{}, RunOutcome::Returned, 0, Bytes({'y'})},
        {"a", Bytes({'b', 'a', 'a'}), RunOutcome::Returned, 2, Bytes({'a'})}, // first occurrence
        {"y", Bytes({'Y'}), RunOutcome::Returned, 0, Bytes({'y'})},       // no case folding
        {"e48", Bytes({'a', 0, 0x48}), RunOutcome::Returned, 2, Bytes({0, 0x48})},
        {"e48", Bytes({0x48, 0}), RunOutcome::Returned, 0, Bytes({0, 0x48})},
        {"x00", Bytes({'a', 0}), RunOutcome::Returned, 2, Bytes({0})},
        {"[ y y Esc ] n", yes, RunOutcome::Returned, 4, Bytes({'n'})},   // type-ahead is lost
        {"[ Esc ] Y", yes, RunOutcome::Returned, 2, Bytes({'Y'})},
        // Ctrl-C, which is also how the PC console reports a break, ends
        // the program as Esc does, even where the choices hold it; typed
        // ahead it is lost as Esc is. Only the one-byte key counts.
        {"x03", yes, RunOutcome::Ended, 0, Bytes({3})},
        {"x03", Bytes({3}), RunOutcome::Ended, 0, Bytes({3})},
        {"[ x03 ] n", yes, RunOutcome::Returned, 4, Bytes({'n'})},
        {"e03", yes, RunOutcome::Returned, 0, Bytes({0, 3})},
    };
    for (const ChooseCase& c : cases) {
        StartTestRun(Script(c.keys));
        Choices = c.choices;
        // A value no case expects, so an answer left from the case before cannot pass. LastKey is
        // emptied below for the same reason.
        Answer = -99;
        AfterPrompt = false;
        LastKey = Text{};
        EXPECT_EQ(RunUntilEnd(ChooseOnce), c.outcome) << c.keys;
        if (c.outcome == RunOutcome::Returned)
            EXPECT_EQ(Answer, c.answer) << c.keys;
        else
            EXPECT_FALSE(AfterPrompt) << c.keys << ": nothing after the prompt runs";
        EXPECT_EQ(LastKey, c.lastKey) << c.keys;
    }
}

// One script serves both prompts: the first takes e3B and the second takes q. The count of 2 at
// the end shows that q really was read, although LastKey still holds the earlier key.
TEST(ChooseKey, LastKeyOutlivesTheCallUntilTheNextOne)
{
    StartTestRun(Script("e3B q"));
    Choices = Text{};
    ASSERT_EQ(RunUntilEnd(ChooseOnce), RunOutcome::Returned);
    EXPECT_EQ(LastKey, Bytes({0, 0x3B}));
    ASSERT_EQ(RunUntilEnd(WaitOnce), RunOutcome::Returned);
    EXPECT_EQ(LastKey, Bytes({0, 0x3B})) << "WaitForKey keeps its key to itself";
    EXPECT_EQ(KeysUsed(), 2u);
}

TEST(WaitForKey, ReturnsOnAnyKeyButEscAndCtrlC)
{
    // The used count includes typed-ahead keys that were thrown away: in "[ Esc Esc ] Space" two
    // are flushed and one is read, which makes 3.
    struct Case { const char* keys; RunOutcome outcome; std::size_t used; };
    for (Case c : {Case{"a", RunOutcome::Returned, 1}, {"Enter", RunOutcome::Returned, 1},
                   {"F10", RunOutcome::Returned, 1}, {"e1B", RunOutcome::Returned, 1},
                   {"Esc", RunOutcome::Ended, 1}, {"[ Esc Esc ] Space", RunOutcome::Returned, 3},
                   {"[ a b ] Esc", RunOutcome::Ended, 3}, {"x03", RunOutcome::Ended, 1},
                   {"[ x03 ] a", RunOutcome::Returned, 2}}) {
        StartTestRun(Script(c.keys));
        AfterPrompt = false;
        EXPECT_EQ(RunUntilEnd(WaitOnce), c.outcome) << c.keys;
        EXPECT_EQ(AfterPrompt, c.outcome == RunOutcome::Returned) << c.keys;
        EXPECT_EQ(KeysUsed(), c.used) << c.keys;
    }
}

TEST(WaitForKey, WaitsForAKeyPressedAfterTheFlush)
{
    // Two keys in a row, each pressed while a prompt waits: each prompt gets its own.
    StartTestRun(Script("a Esc"));
    // Esc stands outside brackets, so it is not typed ahead and the first prompt's flush must
    // leave it. One key used here, then an end on the second call, shows that it was neither lost
    // nor read early.
    ASSERT_EQ(RunUntilEnd(WaitOnce), RunOutcome::Returned);
    EXPECT_EQ(KeysUsed(), 1u);
    EXPECT_EQ(RunUntilEnd(WaitOnce), RunOutcome::Ended);
}

// With no key left, the wait comes back as an outcome of its own, so a script that is too short
// neither hangs the test nor looks like an Esc.
TEST(TestConsole, AScriptThatRunsOutEndsTheRun)
{
    StartTestRun(Script(""));
    EXPECT_EQ(RunUntilEnd(WaitOnce), RunOutcome::KeysRanOut);
}

TEST(KeyScript, RejectsWhatItDoesNotKnow)
{
    std::vector<ScriptedKey> keys;
    std::string error;
    // In turn: an unknown word, one hex digit instead of two, digits that are not hex, a bracket
    // left open, one never opened, and brackets inside brackets.
    for (const char* bad : {"Enterr", "x4", "eZZ", "[ y", "y ]", "[ [ y ] ]"})
        EXPECT_FALSE(ParseKeyScript(bad, keys, error)) << bad;
    ASSERT_TRUE(ParseKeyScript("x41 e85 F12 [ Space ]", keys, error)) << error;
    // The same vector went through the refused scripts above, so exactly 4 keys also shows that
    // nothing is left over from them. Brackets mark the keys between them as typed ahead and add
    // no key themselves.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].key, Bytes({0x41}));
    EXPECT_EQ(keys[1].key, Bytes({0, 0x85}));
    EXPECT_EQ(keys[2].key, Bytes({0, 0x86}));
    EXPECT_TRUE(keys[3].typedAhead);
    EXPECT_FALSE(keys[0].typedAhead);
}
