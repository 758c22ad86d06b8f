// Key scripts: the keys a scenario presses, written as words.
//
//   y  N  5            one ordinary key per character word
//   Enter Esc Space Tab Backspace   named ordinary keys
//   x41                an ordinary key given as two hex digits
//   Up Down Left Right Home End PgUp PgDn Ins Del F1..F12
//   e1B                an extended key 0, scan code given as two hex digits
//   [ y Esc n ]        type-ahead: keys that arrive in one burst
//
// A key on its own arrives while the program waits: one poll finds nothing
// first. The keys of a burst arrive back to back with no empty poll before or
// between them, so the next prompt's flush throws them away.
#pragma once

#include <string>
#include <vector>

#include "base/text.h"

struct ScriptedKey {
    Text key;
    bool typedAhead;
};

// Returns false and sets error for a word it does not know or an unclosed burst.
bool ParseKeyScript(const std::string& script, std::vector<ScriptedKey>& keys, std::string& error);
