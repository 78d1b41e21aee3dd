#include "support/scripted_terminal.h"

#include "support/key_script.h"

namespace km::testing {

Key ScriptedTerminal::ReadKey() {
  if (keys_.empty()) throw ScriptExhausted();
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void ScriptedTerminal::Press(std::string_view script) {
  for (Key key : ParseKeyScript(script)) keys_.push_back(key);
}

}  // namespace km::testing
