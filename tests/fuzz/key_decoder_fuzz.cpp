// libFuzzer target for the key decoder: any bytes, arriving in any pieces at
// any pace, with keys taken at any moment, must give well-formed keys, and
// the Esc key exactly for each lone Esc in the input, never before its wait
// is over.
//
// The input is a list of records. A record is a header byte and up to 15
// bytes of terminal input:
//   bits 0-3  how many input bytes follow (fewer where the data ends)
//   bits 4-6  how far the clock moves before they arrive (Steps below)
//   bit 7     take every key waiting afterwards, rather than at most one
// The input bytes stand as they are, so the fuzzer's dictionary words
// (escape sequences) reach the decoder whole.
//
// A lone Esc, as the decoder's rules define it: an ESC byte that no further
// byte follows within EscWait, and that does not itself follow an ESC within
// EscWait (ESC ESC is the Alt form of Esc, a key that matches nothing).
// Everything else an ESC begins (a sequence, Alt with a key) is never Esc.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "console/terminal/keys.h"

namespace {

constexpr unsigned char EscByte = 0x1B;

// Around the wait's edge, where an early or late Esc would show.
constexpr Millis Steps[8] = {0, 1, 7, EscWait - 1, EscWait, EscWait + 1, 250, 60000};

[[noreturn]] void Fault(const char* what, std::size_t bytesFed)
{
    std::fprintf(stderr, "key decoder: %s (after %zu input bytes)\n", what, bytesFed);
    std::abort();
}

// Counts the lone Escs of the input as it arrives, from the rule above alone.
class LoneEscs {
public:
    void Arrive(unsigned char byte, Millis now)
    {
        if (candidate_) {
            if (now - candidateTime_ >= EscWait)
                ++settled_;
            candidate_ = false;
        }
        if (byte == EscByte) {
            const bool afterEsc = havePrevious_ && previous_ == EscByte && now - previousTime_ < EscWait;
            candidate_ = !afterEsc;
            candidateTime_ = now;
        }
        previous_ = byte;
        previousTime_ = now;
        havePrevious_ = true;
    }

    // The lone Escs known by `now`: the last byte counts once its wait is over.
    long KnownBy(Millis now) const
    {
        return settled_ + (candidate_ && now - candidateTime_ >= EscWait ? 1 : 0);
    }

private:
    long settled_ = 0;
    bool candidate_ = false;
    Millis candidateTime_ = 0;
    bool havePrevious_ = false;
    unsigned char previous_ = 0;
    Millis previousTime_ = 0;
};

class Run {
public:
    void Feed(const unsigned char* bytes, std::size_t count, Millis now)
    {
        for (std::size_t i = 0; i < count; ++i)
            lone_.Arrive(bytes[i], now);
        decoder_.Feed(bytes, count, now);
        bytesFed_ += count;
        CheckWaitLeft(now);
    }

    // Takes keys at `now`, all that wait or at most one.
    void Take(Millis now, bool all)
    {
        PcKey key;
        for (;;) {
            if (!decoder_.Next(key, now)) {
                // The prompt loop sleeps for WaitLeft: 0 with nothing to hand
                // out would have it poll without pause.
                if (decoder_.WaitLeft(now) == 0)
                    Fault("nothing to hand out, yet no time left to wait", bytesFed_);
                return;
            }
            Check(key, now);
            if (!all)
                return;
        }
    }

    void Finish(Millis now)
    {
        Take(now, true);
        if (decoder_.WaitLeft(now) != -1)
            Fault("something still pending after every wait is over", bytesFed_);
        if (escKeys_ != lone_.KnownBy(now))
            Fault(escKeys_ < lone_.KnownBy(now) ? "a lone Esc gave no Esc key" : "more Esc keys than lone Escs",
                  bytesFed_);
    }

private:
    void Check(const PcKey& key, Millis now)
    {
        if (key.length == 2 && key.bytes[0] != 0)
            Fault("a two-byte key that does not start with 0", bytesFed_);
        if (key.length == 1 && key.bytes[0] == 0)
            Fault("a one-byte key of 0, which reads as the start of an extended key", bytesFed_);
        if (key.length != 1 && key.length != 2)
            Fault("a key of neither one nor two bytes", bytesFed_);
        if (++keys_ > bytesFed_)
            Fault("more keys than input bytes", bytesFed_);
        if (key.length == 1 && key.bytes[0] == EscByte && ++escKeys_ > lone_.KnownBy(now))
            Fault("an Esc key without a lone Esc (or before its wait was over)", bytesFed_);
    }

    void CheckWaitLeft(Millis now) const
    {
        const Millis left = decoder_.WaitLeft(now);
        if (left < -1 || left > EscWait)
            Fault("a wait outside -1 to EscWait", bytesFed_);
    }

    KeyDecoder decoder_;
    LoneEscs lone_;
    std::size_t bytesFed_ = 0;
    std::size_t keys_ = 0;
    long escKeys_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Run run;
    Millis now = 0;
    std::size_t at = 0;
    while (at < size) {
        const unsigned char header = data[at++];
        std::size_t count = header & 0x0F;
        if (count > size - at)
            count = size - at;
        now += Steps[(header >> 4) & 0x07];
        run.Feed(data + at, count, now);
        at += count;
        run.Take(now, (header & 0x80) != 0);
    }
    run.Finish(now + EscWait);
    return 0;
}
