// The text form of a finished run, shared by fixtures, the emulator tool and
// the DOS differential test:
//
//   outcome: ended | keys ran out
//   table: F8 03 F8 02 00 00 00 00
//   cursor: ROW COLUMN shown|hidden
//   bells: N
//   screen:
//   25 lines of 80 characters, each byte as its code page 437 glyph in UTF-8
//   attributes:
//   25 lines of 80 letters, one per cell
//   legend: a=1F b=4F ...      letters in order of first appearance
#pragma once

#include <cstdint>
#include <string>

#include "console/screen.h"

std::string FormatScreen(const PcScreen& screen);   // the screen: ... legend: part
std::string FormatRun(const std::string& outcome, const std::uint8_t table[8], const PcScreen& screen);

// Which line of two dumps first differs, as "line N: expected ... / actual ...".
std::string FirstDifference(const std::string& expected, const std::string& actual);
