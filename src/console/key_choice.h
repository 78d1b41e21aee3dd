#pragma once
// The single-key prompt: waits for a key of the valid set (or Esc, F1, F10),
// echoes it and leaves the result in session.KeyCode and session.KeyText.

#include <string_view>

#include "console/key_code.h"
#include "console/session.h"

namespace km {

// KeyText values of the function keys.
inline const std::string kF1Text{'\0', static_cast<char>(scan::kF1)};
inline const std::string kF10Text{'\0', static_cast<char>(scan::kF10)};

// What Enter answers: itself where the valid set holds character 13, or
// "Y" at a yes/no question that takes Enter for yes.
enum class EnterKey { kAsListed, kMeansYes };

// `valid_keys` holds the accepted keys: upper-case letters as the prompt
// prints them, character 13 where Enter is taken as itself.
void GetChoice(Session& session, std::string_view valid_keys, EnterKey enter = EnterKey::kAsListed);

// Waits for any key and discards it, echoing nothing.
void WaitForAnyKey(Session& session);

}  // namespace km
