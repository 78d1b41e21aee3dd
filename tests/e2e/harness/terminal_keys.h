#pragma once
// Keys as the common terminals send them: the keys of a key script
// (tests/support/key_script.h, the notation of the screen tests) turned into
// the bytes that a terminal of one keyboard style writes to the pty.
//
//   ScriptBytes("<home><c-end>Bolts<f1>", KeyStyle::kRxvt)
//
// Typed characters are sent as UTF-8 (<x82> as "é"), Ctrl with a letter as
// its control byte, Alt with a letter or digit as ESC and the key, Backspace
// as DEL (7Fh) and Enter as CR, as terminals send them. A form that no key
// script names (another terminal's sequence for a key, a key the program does
// not know) is sent as its bytes, with PtyTerminal::SendKeys.

#include <string>
#include <string_view>

#include "support/key_script.h"
#include "terminal/key.h"

namespace km::e2e {

// Which keyboard the keys are sent as.
enum class KeyStyle {
  kXterm,         // xterm and terminals that follow it (tmux, screen)
  kMultiplexer,   // tmux and GNU screen: as xterm, but Home/End as ESC [ 1 ~ / ESC [ 4 ~
  kLinuxConsole,  // the Linux text console: F1-F5 as ESC [ [ A..E, Home/End as tmux
  kRxvt,          // rxvt-unicode: F1-F4 as ESC [ 11 ~.., Home/End as ESC [ 7 ~ / 8 ~,
                  // Ctrl-Left/Right as ESC O d / c, Ctrl-End as ESC [ 8 ^
};

// The bytes a terminal sends for the key; arrows and Home/End follow the
// application cursor mode (ESC [ ? 1 h) as a real terminal does. Throws
// testing::KeyScriptError for an extended key that has no terminal form
// here (<s54>, Shift-F1).
std::string KeyBytes(Key key, KeyStyle style = KeyStyle::kXterm, bool application_cursor = false);

// The bytes of every key of a script, one after the other, as a paste or a
// stuck key delivers them. Throws testing::KeyScriptError.
std::string ScriptBytes(std::string_view script, KeyStyle style = KeyStyle::kXterm,
                        bool application_cursor = false);

}  // namespace km::e2e
