#pragma once
// systemd-timedated as Debian's python3-dbusmock plays it (its timedated
// template, network time off) on a private bus: it answers SetTime without
// touching any clock, keeps every call, and can be told to refuse the way
// timedated refuses.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/private_system_bus.h"

namespace km::testing {

inline constexpr const char* kSystemPython = "/usr/bin/python3";
inline constexpr const char* kDbusmockTemplate =
    "/usr/lib/python3/dist-packages/dbusmock/templates/timedated.py";

// One SetTime call as the mock received it.
struct SetTimeCall {
  std::int64_t microseconds = 0;  // since the epoch, UTC
  bool relative = true;
  bool interactive = true;
};

class TimedatedMock {
 public:
  // Starts the mock on `bus` and waits until it owns its name.
  explicit TimedatedMock(const PrivateSystemBus& bus);
  // Ends the mock.
  ~TimedatedMock();
  TimedatedMock(const TimedatedMock&) = delete;
  TimedatedMock& operator=(const TimedatedMock&) = delete;

  // Empty while the mock runs; otherwise why it does not.
  const std::string& Failure() const { return failure_; }

  // From now on SetTime answers with the D-Bus error `error_name` and its
  // `message`, as timedated does with
  // org.freedesktop.timedate1.AutomaticTimeSyncEnabled while network time is
  // on. The message holds no quote or backslash.
  ::testing::AssertionResult RefuseSetTime(const std::string& error_name,
                                           const std::string& message = "refused by the test");
  // From now on SetTime waits `seconds` before it answers.
  ::testing::AssertionResult DelaySetTime(double seconds);
  // Stops the mock (SIGSTOP) and lets it go on (SIGCONT): calls that come
  // while it is stopped wait on its socket, and are answered and recorded
  // once it goes on.
  void Stop() const;
  void Continue() const;
  // Every SetTime call so far, in order; a failure adds a test failure.
  std::vector<SetTimeCall> SetTimeCalls() const;
  // The mock's own log of the calls, for failure messages.
  std::string Log() const;

 private:
  ::testing::AssertionResult ReplaceSetTime(const std::string& python_code);

  std::string address_;
  std::string log_path_;
  std::string failure_;
  pid_t pid_ = -1;
};

}  // namespace km::testing
