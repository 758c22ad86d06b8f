// A message line's bytes as the host's terminal shows them: what the locale
// prints goes as it is, control bytes in caret form (^A, ^?) as the DOS
// program shows them too, and every other byte as \xE9, so that an argument
// echoed in a message never puts bytes the terminal cannot read on it.
// Host only: DOS has no locale, and its console shows every byte.
#pragma once

#include <cstddef>

// The most bytes one byte can become.
constexpr std::size_t ShownBytesPerByte = 4;

// Writes the bytes as shown to `shown`, which holds ShownBytesPerByte for
// each; returns how many it wrote. The locale is the one LC_CTYPE has.
std::size_t ShowInLocale(const unsigned char* bytes, std::size_t length, char* shown);
