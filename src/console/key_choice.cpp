/*
 * Reads keys until one ends the prompt: each is turned into text, compared with the ending keys,
 * then upper-cased and looked up in the valid set, a refusal beeping and reading on.
 */
#include "console/key_choice.h"

#include "console/screen_primitives.h"
#include "text/upper_case.h"

namespace km {

namespace {

std::string KeyToText(Key key) {
  // Two bytes keep F1 (NUL, 59) apart from a typed ';', whose single byte is also 59.
  std::string text(key.IsExtended() ? 2 : 1, '\0');
  text.back() = static_cast<char>(key.IsExtended() ? key.scan : key.character);
  return text;
}

}  // namespace

void GetChoice(ToolkitSession& session, std::string_view valid_keys, EnterKey enter) {
  // Stays 0 for an accepted key; only Esc, F1 and F10 overwrite it.
  session.KeyCode = 0;
  for (;;) {
    session.KeyText = KeyToText(session.console.ReadKey());
    if (session.KeyText == "\x1B") {
      session.KeyCode = kExitEsc;
      return;
    }
    if (session.KeyText == kF1Text) {
      session.KeyCode = kExitF1;
      return;
    }
    if (session.KeyText == kF10Text) {
      session.KeyCode = kExitF10;
      return;
    }
    session.KeyText = UpperCased(session.KeyText);
    if (enter == EnterKey::kMeansYes && session.KeyText == "\r") {
      session.KeyText = "Y";
      break;
    }
    if (valid_keys.find(session.KeyText) != std::string_view::npos) break;
    Beep(session.console);
  }
  session.console.Print(session.KeyText);
}

void WaitForAnyKey(ToolkitSession& session) { session.console.ReadKeyAfterShowing(); }

}  // namespace km
