// The words of the command line's listing, each with the one meaning every
// document gives it. The listing itself writes them (commandline/slot_listing.cpp,
// ports/uart_probe.cpp), and a unit test finds each of these in what it
// writes; this list is what the documents are checked against, and it is
// not linked into the DOS programs.
#pragma once

#include <cstdint>

struct ListingWord {
    const char* word;      // as the listing writes it, with an example's figures
    const char* meaning;
};

extern const ListingWord ListingWords[];
extern const std::uint16_t ListingWordCount;
