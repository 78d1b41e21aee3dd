#pragma once
// The numbers the toolkit leaves in session.KeyCode for the key that ended a
// question or a field. GetChoice and the field editor give a key the same
// number: Enter and Esc their character codes, an extended key minus its
// scan code.

#include <cstdint>

#include "terminal/key.h"

namespace km {

constexpr std::int16_t ExitCodeOf(std::uint8_t scan_code) {
  return static_cast<std::int16_t>(-scan_code);
}

inline constexpr std::int16_t kExitEnter = 13;
inline constexpr std::int16_t kExitEsc = 27;
inline constexpr std::int16_t kExitF1 = ExitCodeOf(scan::kF1);      // -59
inline constexpr std::int16_t kExitF10 = ExitCodeOf(scan::kF10);    // -68
inline constexpr std::int16_t kExitUp = ExitCodeOf(scan::kUp);      // -72
inline constexpr std::int16_t kExitPgUp = ExitCodeOf(scan::kPgUp);  // -73
inline constexpr std::int16_t kExitDown = ExitCodeOf(scan::kDown);  // -80
inline constexpr std::int16_t kExitPgDn = ExitCodeOf(scan::kPgDn);  // -81

}  // namespace km
