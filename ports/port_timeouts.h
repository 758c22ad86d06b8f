// The BIOS's INT 14h timeout of each serial port (0040:007C to 007F, one
// byte per slot). A BIOS gives one at boot only to the ports it found, and
// some answer every call on a port whose timeout is 0 with "timed out"
// before they look at the UART: a slot filled later must get one too.
#pragma once

#include <cstdint>

struct TimeoutChanges {
    std::uint16_t slots;   // bit k (1 << k) for each slot k given a timeout
    // The timeout each of them was given, a byte in a word: two words come
    // back in registers, where three bytes would be copied out.
    std::uint16_t value;
};

// Every slot that names a port and whose timeout is 0 gets the timeout
// the BIOS gave the ports it found: the first non-zero of the four, or 1,
// the first PC BIOS's, when all are 0. A timeout that is not 0, and an
// empty slot's, stay as they are.
TimeoutChanges GiveTimeouts();
