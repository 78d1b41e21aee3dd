#pragma once
// The computer's clock through POSIX: local time read, the real-time clock set.

#include <string>

#include "platform/system_clock.h"

namespace km {

class PosixClock : public SystemClock {
 public:
  // Local date and time now.
  DateTime Now() override;
  // Sets the real-time clock to the local moment given. Fails with "NOT A
  // VALID DATE OR TIME" for a moment that does not exist locally, "OUT OF
  // RANGE" for one the clock cannot hold (before 1970), "NO PERMISSION" when
  // the system refuses it to this user, otherwise with the system's reason
  // in upper case.
  bool Set(const DateTime& when, std::string* error) override;
};

}  // namespace km
