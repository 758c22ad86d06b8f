// The key decoder: terminal byte sequences to PC keys, whole or split, the
// lone Esc and its wait, and garbage of every kind.
//
// Keys are written as words: a printable character as itself, Esc, xNN for
// another one-byte key, eNN for an extended key (0, scan code NN) and ? for
// the key that matches nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "console/terminal/keys.h"

namespace {

std::string Word(const PcKey& key)
{
    char text[8];
    if (key.length == 2)
        return key.bytes[1] == ScanCode::Unknown ? "?" : (std::snprintf(text, sizeof text, "e%02X", key.bytes[1]), text);
    if (key.bytes[0] == 27)
        return "Esc";
    if (key.bytes[0] > 0x20 && key.bytes[0] < 0x7F)
        return std::string(1, static_cast<char>(key.bytes[0]));
    std::snprintf(text, sizeof text, "x%02X", key.bytes[0]);
    return text;
}

std::string Drain(KeyDecoder& decoder, Millis now)
{
    std::string words;
    PcKey key;
    while (decoder.Next(key, now))
        words += (words.empty() ? "" : " ") + Word(key);
    return words;
}

// All bytes at once at time 0, then the keys once every wait has run out.
std::string Decode(const std::string& bytes)
{
    KeyDecoder decoder;
    decoder.Feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0);
    return Drain(decoder, 1000);
}

// One byte a millisecond, asking for keys after each: a slow line.
std::string DecodeSplit(const std::string& bytes)
{
    KeyDecoder decoder;
    std::string words;
    Millis now = 0;
    for (unsigned char byte : bytes) {
        decoder.Feed(&byte, 1, now);
        const std::string got = Drain(decoder, now);
        if (!got.empty())
            words += (words.empty() ? "" : " ") + got;
        ++now;
    }
    const std::string rest = Drain(decoder, now + 1000);
    if (!rest.empty())
        words += (words.empty() ? "" : " ") + rest;
    return words;
}

struct Case {
    const char* name;
    std::string bytes;
    const char* keys;
};

const Case Cases[] = {
    // ordinary bytes
    {"letters", "yYnN", "y Y n N"},
    {"Enter is CR", "\r", "x0D"},
    {"Ctrl-C is a key", "\x03", "x03"},
    {"Ctrl-Z and Ctrl-backslash are keys", "\x1a\x1c", "x1A x1C"},
    {"space and tab", " \t", "x20 x09"},
    {"Backspace (DEL) as the PC sends it", "\x7f", "x08"},
    {"Ctrl-@ as the PC sends it", std::string(1, '\0'), "e03"},
    // arrows and the editing keys
    {"CSI arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", "e48 e50 e4D e4B"},
    {"SS3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", "e48 e50 e4D e4B"},
    {"Home in every form", "\x1b[H\x1bOH\x1b[1~\x1b[7~", "e47 e47 e47 e47"},
    {"End in every form", "\x1b[F\x1bOF\x1b[4~\x1b[8~", "e4F e4F e4F e4F"},
    {"PgUp PgDn Ins Del", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~", "e49 e51 e52 e53"},
    // function keys
    {"F1-F4 as SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", "e3B e3C e3D e3E"},
    {"F1-F5 as VT220", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", "e3B e3C e3D e3E e3F"},
    {"F1-F5 as the Linux console", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", "e3B e3C e3D e3E e3F"},
    {"F6-F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", "e40 e41 e42 e43 e44"},
    {"F11 F12", "\x1b[23~\x1b[24~", "e85 e86"},
    // modifiers are dropped
    {"Ctrl-Up", "\x1b[1;5A", "e48"},
    {"Shift-F1 (xterm)", "\x1b[1;2P", "e3B"},
    {"Ctrl-Del", "\x1b[3;5~", "e53"},
    {"Alt-Up (rxvt)", "\x1b\x1b[A", "e48"},
    {"Shift-F3 (old xterm SS3)", "\x1bO2R", "e3D"},
    {"Shift-Tab", "\x1b[Z", "e0F"},
    // the keypad in application mode
    {"keypad Enter and digits", "\x1bOM\x1bOp\x1bOy\x1bOk", "x0D 0 9 +"},
    // unknown sequences: one key each, matching nothing
    {"unused tilde numbers", "\x1b[16~\x1b[99~\x1b[~", "? ? ?"},
    {"mouse report", "\x1b[<0;12;5M", "?"},
    {"bracketed paste marker", "\x1b[200~", "?"},
    {"intermediate byte", "\x1b[1 q", "?"},
    {"Alt and a letter", "\x1by", "?"},
    {"Alt and Enter", "\x1b\r", "?"},
    {"Alt and a UTF-8 letter", "\x1b\xc3\xa9", "?"},
    {"ESC ESC and nothing", "\x1b\x1b", "?"},
    {"CSI and nothing", "\x1b[", "?"},
    {"CSI with parameters and nothing", "\x1b[1;5", "?"},
    {"SS3 and nothing", "\x1bO", "?"},
    {"Linux console form cut short", "\x1b[[", "?"},
    {"bad Linux console key", "\x1b[[Z", "?"},
    {"unused SS3 final", "\x1bOz", "?"},
    // broken sequences: the byte that breaks one is a key of its own
    {"CSI broken by CR", "\x1b[1\r", "? x0D"},
    {"CSI broken by a new CSI", "\x1b[\x1b[A", "? e48"},
    {"SS3 broken by a letter's UTF-8", "\x1bO\xc3\xa9", "? x82"},
    // lone Esc
    {"lone Esc", "\x1b", "Esc"},
    {"Esc after a key", "y\x1b", "y Esc"},
    {"Esc after a sequence", "\x1b[A\x1b", "e48 Esc"},
    // UTF-8
    {"code page 437 letters", "\xc3\xa9\xc3\x87\xc3\xbf", "x82 x80 x98"},
    {"code page 437 graphics", "\xe2\x96\xa0\xe2\x95\x90\xc2\xa0", "xFE xCD xFF"},
    {"a glyph of a control byte is no control key", "\xe2\x86\x90\xe2\x99\xaa\xe2\x98\xba", "? ? ?"},
    {"not in code page 437", "\xe2\x82\xac\xf0\x9f\x98\x80", "? ?"},
    {"overlong", "\xc0\xaf\xe0\x80\xaf", "? ? ?"},
    {"surrogate", "\xed\xa0\x80", "?"},
    {"beyond Unicode", "\xf4\x90\x80\x80", "?"},
    {"invalid lead bytes", "\xf8\xff\xfe", "? ? ?"},
    {"stray continuation", "\x80\xbf", "? ?"},
    {"cut short by a letter", "\xc3y", "? y"},
    {"cut short by Esc", "\xe2\x96\x1b[B", "? e50"},
    {"cut short at the end", "\xe2\x96", "?"},
};

TEST(KeyDecoder, SequencesAtOnce)
{
    for (const Case& c : Cases)
        EXPECT_EQ(Decode(c.bytes), c.keys) << c.name;
}

TEST(KeyDecoder, SequencesSplitIntoSingleBytes)
{
    for (const Case& c : Cases)
        EXPECT_EQ(DecodeSplit(c.bytes), c.keys) << c.name;
}

TEST(KeyDecoder, LoneEscWaitsThenIsEsc)
{
    KeyDecoder decoder;
    const unsigned char esc = 0x1B;
    decoder.Feed(&esc, 1, 100);
    EXPECT_EQ(decoder.WaitLeft(110), EscWait - 10);
    EXPECT_EQ(Drain(decoder, 100 + EscWait - 1), "");
    EXPECT_EQ(Drain(decoder, 100 + EscWait), "Esc");
    EXPECT_EQ(decoder.WaitLeft(200), -1);
}

// The prompt sleeps for WaitLeft: at the very end of the wait it must be 0,
// a poll that returns at once and settles the Esc, and never -1, a sleep
// until the next key. The same for an unfinished sequence. The wait is
// 40 ms, as the decoder's users are told.
TEST(KeyDecoder, WaitLeftRunsDownToZeroAndStaysThere)
{
    const Case pending[] = {
        {"lone Esc", "\x1b", "Esc"},
        {"CSI with parameters", "\x1b[1;5", "?"},
        {"SS3", "\x1bO", "?"},
        {"ESC ESC", "\x1b\x1b", "?"},
        {"UTF-8 cut short", "\xe2\x96", "?"},
    };
    for (const Case& c : pending) {
        KeyDecoder decoder;
        decoder.Feed(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), 1000);
        EXPECT_EQ(decoder.WaitLeft(1000), 40) << c.name;
        EXPECT_EQ(decoder.WaitLeft(1039), 1) << c.name;
        EXPECT_EQ(decoder.WaitLeft(1040), 0) << c.name;
        EXPECT_EQ(decoder.WaitLeft(1041), 0) << c.name;
        EXPECT_EQ(decoder.WaitLeft(5000), 0) << c.name;
        EXPECT_EQ(Drain(decoder, 1039), "") << c.name;
        EXPECT_EQ(Drain(decoder, 1040), c.keys) << c.name;
        EXPECT_EQ(decoder.WaitLeft(1040), -1) << c.name;
    }
}

TEST(KeyDecoder, SequenceArrivingSlowlyIsNeverEsc)
{
    KeyDecoder decoder;
    const std::string bytes = "\x1b[1;5A";
    Millis now = 0;
    std::string got;
    for (unsigned char byte : bytes) {
        decoder.Feed(&byte, 1, now);
        now += EscWait - 1;                   // each byte just inside the wait
        got += Drain(decoder, now);
    }
    got += Drain(decoder, now + EscWait);
    EXPECT_EQ(got, "e48");
}

// A byte after the wait does not join the Esc, even when no key was asked
// for in between (the program was busy).
TEST(KeyDecoder, ByteAfterTheWaitStandsAlone)
{
    KeyDecoder decoder;
    const unsigned char esc = 0x1B, letter = 'n';
    decoder.Feed(&esc, 1, 0);
    decoder.Feed(&letter, 1, EscWait + 5);
    EXPECT_EQ(Drain(decoder, EscWait + 5), "Esc n");
}

TEST(KeyDecoder, NothingWaitsWhenNothingIsPending)
{
    KeyDecoder decoder;
    EXPECT_EQ(decoder.WaitLeft(0), -1);
    EXPECT_EQ(Drain(decoder, 0), "");
    const std::string bytes = "\x1b[A";
    decoder.Feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0);
    EXPECT_EQ(decoder.WaitLeft(0), -1);
}

// Random bursts, and bursts built from the pieces of real sequences: every
// byte is dealt with at once, at most two keys come of a byte, and Esc comes
// only from an Esc that ends the input.
TEST(KeyDecoder, GarbageNeverYieldsEscUnlessItEndsInALoneEsc)
{
    const std::string pieces[] = {"\x1b", "[", "O", "1", ";", "5", "~", "A", "P", "\xc3", "\xa9", "\xe2", "\x80",
                                  "\xff", "\r", "y", "[", "<", "\x7f", std::string(1, '\0')};
    std::mt19937 random(42);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        const int length = 1 + static_cast<int>(random() % 64);
        for (int i = 0; i < length; ++i) {
            if (round % 2 == 0)
                bytes += static_cast<char>(random() % 256);
            else
                bytes += pieces[random() % std::size(pieces)];
        }
        if (bytes.back() == '\x1b')
            bytes += 'y';
        KeyDecoder decoder;
        decoder.Feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0);
        const std::string keys = " " + Drain(decoder, 1000) + " ";
        EXPECT_EQ(keys.find(" Esc "), std::string::npos) << "round " << round;
        EXPECT_LE(std::count(keys.begin(), keys.end(), ' ') - 1, 2 * static_cast<long>(bytes.size()));
        EXPECT_EQ(decoder.WaitLeft(1000), -1);
    }
}

TEST(KeyDecoder, EndlessSequenceCostsNoMemoryAndEndsAsOneKey)
{
    KeyDecoder decoder;
    const std::string start = "\x1b[";
    decoder.Feed(reinterpret_cast<const unsigned char*>(start.data()), start.size(), 0);
    const std::string digits(1 << 20, '7');
    decoder.Feed(reinterpret_cast<const unsigned char*>(digits.data()), digits.size(), 1);
    EXPECT_EQ(Drain(decoder, 2), "");
    const unsigned char tilde = '~';
    decoder.Feed(&tilde, 1, 3);
    EXPECT_EQ(Drain(decoder, 3), "?");
}

} // namespace
