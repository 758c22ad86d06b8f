// Terminal input to PC keys: the bytes a terminal sends for a key press become
// the keys PollKey hands out, one byte for an ordinary key and 0 followed by
// the PC scan code for an extended one.
//
// The decoder is a byte-at-a-time state machine with no buffer of its own, so
// an endless sequence or a burst of garbage costs time per byte and nothing
// else. Time comes in from the caller, which keeps it testable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

using Millis = std::int64_t;   // a steady clock, in milliseconds

struct PcKey {
    std::uint8_t length;       // 1 or 2
    std::uint8_t bytes[2];
};

// How long an Esc, or an unfinished sequence, waits for its next byte. Past
// this, a lone Esc is the Esc key. Sequences from a local terminal arrive in
// one read; the margin is for terminals behind a network.
constexpr Millis EscWait = 40;

// Scan codes of the extended keys the decoder produces.
namespace ScanCode {
constexpr std::uint8_t CtrlAt = 0x03, ShiftTab = 0x0F;
constexpr std::uint8_t F1 = 0x3B, F10 = 0x44, F11 = 0x85, F12 = 0x86;
constexpr std::uint8_t Home = 0x47, Up = 0x48, PgUp = 0x49, Left = 0x4B, Right = 0x4D;
constexpr std::uint8_t End = 0x4F, Down = 0x50, PgDn = 0x51, Ins = 0x52, Del = 0x53;
// No PC key has this code, so the key matches no choice string: it stands for
// every sequence or character the PC keyboard could not have produced.
constexpr std::uint8_t Unknown = 0xFF;
}

class KeyDecoder {
public:
    void Feed(const unsigned char* bytes, std::size_t count, Millis now);

    // The oldest key decoded so far. A pending Esc or unfinished sequence is
    // settled first when its wait has run out by `now`.
    bool Next(PcKey& key, Millis now);

    // Milliseconds until Next could settle what is pending; -1 when nothing is.
    Millis WaitLeft(Millis now) const;

private:
    enum class State { Ground, Escape, Csi, CsiBracket, Ss3, Utf8 };

    void Step(unsigned char byte);
    void StepGround(unsigned char byte);
    void StepEscape(unsigned char byte);
    void StepCsi(unsigned char byte);
    void StepCsiBracket(unsigned char byte);
    void StepSs3(unsigned char byte);
    void StepUtf8(unsigned char byte);
    void Settle();
    void Emit(PcKey key);
    void EmitUnknown();
    void StartSequence(State state);

    std::deque<PcKey> keys_;
    State state_ = State::Ground;
    Millis lastByte_ = 0;
    bool meta_ = false;          // an Esc came before this key: Alt, or ESC ESC
    // The sequence being read: its first parameter, whether it had odd bytes.
    int firstParameter_ = 0;
    bool inFirstParameter_ = true;
    bool oddSequence_ = false;
    bool sequenceBegun_ = false;   // a byte after the introducer came
    // The UTF-8 character being read.
    char32_t codePoint_ = 0;
    char32_t smallest_ = 0;
    int continuations_ = 0;
};
