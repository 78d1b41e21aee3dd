#pragma once
// Why the clock was not set, in the words of the date and time function's
// notices ("DATE NOT SET - NO PERMISSION").

#include <cstddef>
#include <string>

#include "system/system_clock.h"

namespace km {

// A reason is never longer than this, so that "CLOCK NOT SET - " and the
// reason fill the notice panel's 42 characters at most.
inline constexpr std::size_t kLongestClockReason = 26;

// Why a step of setting the clock failed; empty for kNone. The service's own
// words are shown where they are plain text and fit.
std::string ClockReason(const ClockFailure& failure);

// Why the hardware clock kept its old time; empty for kNone.
std::string HardwareClockReason(const ClockFailure& failure);

}  // namespace km
