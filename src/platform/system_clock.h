#pragma once
// The computer's clock: read for today's date and time, set by the date and
// time function.

#include <string>

namespace km {

struct DateTime {
  int year = 1980;  // four digits
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class SystemClock {
 public:
  virtual ~SystemClock() = default;
  // Local date and time now.
  virtual DateTime Now() = 0;
  // Sets the local date and time. Returns false and fills `error` when the
  // value is not a real moment or the system refuses.
  virtual bool Set(const DateTime& when, std::string* error) = 0;
};

}  // namespace km
