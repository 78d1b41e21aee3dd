#pragma once
// The single-key prompt: waits for a key of the valid set (or Esc, F1, F10),
// echoes it and leaves the result in session.KeyCode and session.KeyText.

#include <string_view>

#include "console/session.h"

namespace km {

inline constexpr std::int16_t kKeyCodeEsc = 27;
inline constexpr std::int16_t kKeyCodeF1 = -59;
inline constexpr std::int16_t kKeyCodeF10 = -68;

// KeyText values of the function keys.
inline const std::string kF1Text{'\0', '\x3B'};
inline const std::string kF10Text{'\0', '\x44'};

void GetChoice(Session& session, std::string_view valid_keys);

// Waits for any key and discards it, echoing nothing.
void WaitForAnyKey(Session& session);

}  // namespace km
