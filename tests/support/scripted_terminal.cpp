/*
 * Feeds a program under test from one queue of keys, each marked as pressed or typed ahead.
 */
#include "support/scripted_terminal.h"

#include "support/key_script.h"

namespace km::testing {

Key ScriptedTerminal::ReadKey() {
  if (keys_.empty()) throw ScriptExhausted();
  const Key key = keys_.front().key;
  keys_.pop_front();
  return key;
}

void ScriptedTerminal::DiscardTypedAhead() {
  // Stops at the first pressed key, so keys typed ahead behind it stay queued.
  while (!keys_.empty() && keys_.front().typed_ahead) {
    keys_.pop_front();
    ++discarded_;
  }
}

void ScriptedTerminal::Press(std::string_view script) {
  for (Key key : ParseKeyScript(script)) keys_.push_back({key, false});
}

void ScriptedTerminal::TypeAhead(std::string_view script) {
  for (Key key : ParseKeyScript(script)) keys_.push_back({key, true});
}

}  // namespace km::testing
