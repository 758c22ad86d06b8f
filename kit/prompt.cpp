// WaitForKey and ChooseKey: flush, wait, Esc or Ctrl-C ends the program.
//
// The waits are plain polling loops, as on DOS where nothing else runs;
// a backend that shares its processor lets PollKey itself block briefly.
//
// Ctrl-C (and a break, which the PC console reads as Ctrl-C) ends the
// program as Esc does: left to DOS, a break would end it half-way, with
// the cursor hidden. Typed ahead, it is dropped as Esc is.
#include "kit/prompt.h"

#include "console/console.h"

UNZEROED(Text LastKey);

namespace {

const unsigned char EscByte = 27;
const unsigned char CtrlCByte = 3;

// The key that WaitForKey reads, at module level: on the stack it would cost
// the 8086 build a frame and a constructor call.
UNZEROED(Text WaitedKey);

// Only the one-byte keys are Esc and Ctrl-C; an extended key 0,27 is not.
void EndOnEsc(const Text& key)
{
    if (key.length == 1 && (key.bytes[0] == EscByte || key.bytes[0] == CtrlCByte))
        EndProgram();
}

// A key pressed after the call, Esc and Ctrl-C ending the program there:
// both waits want both, which one call gives them.
void ReadFreshKey(Text& key)
{
    do
        PollKey(key);
    while (key.length != 0);
    do
        PollKey(key);
    while (key.length == 0);
    EndOnEsc(key);
}

} // namespace

void WaitForKey()
{
    ReadFreshKey(WaitedKey);
}

std::int16_t ChooseKey(const Text& choices)
{
    ReadFreshKey(LastKey);
    for (int start = 0; start + LastKey.length <= choices.length; ++start) {
        int matched = 0;
        while (matched < LastKey.length && choices.bytes[start + matched] == LastKey.bytes[matched])
            ++matched;
        if (matched == LastKey.length)
            return static_cast<std::int16_t>(start + 1);
    }
    return 0;
}
