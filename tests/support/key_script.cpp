// Parser for the key script words.
#include "tests/support/key_script.h"

#include <cstdlib>
#include <sstream>

namespace {

struct NamedKey {
    const char* name;
    bool extended;
    unsigned char code;
};

constexpr NamedKey NamedKeys[] = {
    {"Enter", false, 13}, {"Esc", false, 27}, {"Space", false, 32}, {"Tab", false, 9},
    {"Backspace", false, 8},
    {"Up", true, 0x48}, {"Down", true, 0x50}, {"Left", true, 0x4B}, {"Right", true, 0x4D},
    {"Home", true, 0x47}, {"End", true, 0x4F}, {"PgUp", true, 0x49}, {"PgDn", true, 0x51},
    {"Ins", true, 0x52}, {"Del", true, 0x53},
    {"F1", true, 0x3B}, {"F2", true, 0x3C}, {"F3", true, 0x3D}, {"F4", true, 0x3E},
    {"F5", true, 0x3F}, {"F6", true, 0x40}, {"F7", true, 0x41}, {"F8", true, 0x42},
    {"F9", true, 0x43}, {"F10", true, 0x44}, {"F11", true, 0x85}, {"F12", true, 0x86},
};

Text KeyOf(bool extended, unsigned char code)
{
    LocalText key;
    if (extended)
        Append(key, static_cast<unsigned char>(0));
    Append(key, code);
    return key;
}

bool HexByte(const std::string& digits, unsigned char& value)
{
    if (digits.size() != 2 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    value = static_cast<unsigned char>(std::strtoul(digits.c_str(), nullptr, 16));
    return true;
}

bool WordToKey(const std::string& word, Text& key)
{
    if (word.size() == 1) {
        key = KeyOf(false, static_cast<unsigned char>(word[0]));
        return true;
    }
    for (const NamedKey& named : NamedKeys)
        if (word == named.name) {
            key = KeyOf(named.extended, named.code);
            return true;
        }
    unsigned char code = 0;
    if ((word[0] == 'x' || word[0] == 'e') && HexByte(word.substr(1), code)) {
        key = KeyOf(word[0] == 'e', code);
        return true;
    }
    return false;
}

} // namespace

bool ParseKeyScript(const std::string& script, std::vector<ScriptedKey>& keys, std::string& error)
{
    keys.clear();
    std::istringstream words(script);
    std::string word;
    bool inBurst = false;
    while (words >> word) {
        if (word == "[" || word == "]") {
            if (inBurst == (word == "[")) {
                error = "unbalanced '" + word + "'";
                return false;
            }
            inBurst = word == "[";
            continue;
        }
        LocalText key;
        if (!WordToKey(word, key)) {
            error = "unknown key word '" + word + "'";
            return false;
        }
        keys.push_back(ScriptedKey{key, inBurst});
    }
    if (inBurst) {
        error = "burst not closed";
        return false;
    }
    return true;
}
