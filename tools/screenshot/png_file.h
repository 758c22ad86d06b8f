// Writing and reading the pictures as palette PNG files.
#pragma once

#include <string>

#include "tools/screenshot/text_mode_render.h"

// A 4-bit palette PNG with the VGA palette and no time or text chunks, so
// that the same image always gives the same bytes.
bool WritePng(const std::string& path, const TextModeImage& image, std::string& error);

// Reads any PNG of 720x400 and gives the palette index of each pixel, for
// checking a committed picture against a fresh rendering; false (with a
// reason) if the file is unreadable or uses a colour outside the palette.
bool ReadPng(const std::string& path, TextModeImage& image, std::string& error);
