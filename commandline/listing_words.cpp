// What each word of the listing means, in the listing's order.
#include "commandline/listing_words.h"

const ListingWord ListingWords[] = {
    {"none", "the slot is 0: the BIOS lists no port there"},
    {"(written)", "this run wrote the slot"},
    {"(2F8 is COM1)", "/F left the slot empty, since another slot holds its usual address"},
    {"(no UART at 2E8)", "/F /P left the slot empty, since no UART answers at its usual address"},
    {"8250", "a UART without a scratch register"},
    {"16450", "a UART with a scratch register and no FIFO"},
    {"16550", "a UART whose FIFO cannot be used"},
    {"16550A", "a UART with a working FIFO"},
    {"IRQ 4", "the interrupt line the UART raises"},
    {"IRQ ?", "no single line answered (none, or more than one), since a wrong number is worse than none"},
    {"no UART", "nothing at that address answers as a UART"},
    {"in use", "a UART whose interrupts a resident program has on: it is only read, never written"},
    {"not probed", "an address below 100h or not a multiple of 8"},
    {"shared with COM3", "another listed UART, at another address, raises the same interrupt line"},
    {"serial ports in the equipment word: 3 (was 2)",
     "/E's count of serial ports in the BIOS equipment word, and what it was when /E changed it"},
    {"COM4 timeout: 01 (was 0)", "/E gave the port the BIOS's INT 14h timeout, since its byte was 0"},
};

const std::uint16_t ListingWordCount = sizeof ListingWords / sizeof ListingWords[0];
