// Code page 437: the Unicode character each PC screen byte stands for, and
// its ASCII stand-in.
#pragma once

#include <cstdint>

extern const char32_t Cp437ToUnicode[256];

// A printable ASCII character that stands in for each byte where the
// terminal can show nothing closer; the ASCII bytes stand for themselves.
extern const char Cp437StandIn[257];

// Appends the UTF-8 form of a code page 437 byte to out; returns the new end.
char* AppendCp437AsUtf8(char* out, unsigned char byte);
