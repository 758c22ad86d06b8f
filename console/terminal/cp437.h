// Code page 437: the Unicode character each PC screen byte stands for.
#pragma once

#include <cstdint>

extern const char32_t Cp437ToUnicode[256];

// Appends the UTF-8 form of a code page 437 byte to out; returns the new end.
char* AppendCp437AsUtf8(char* out, unsigned char byte);
