/*
 * Puts a real PosixClock and HardwareClock on top of recorders. The callbacks note each request
 * and answer from the object's fields, read at call time, so a test can change an answer between
 * settings. They capture this, so the object has to stay where it was built.
 */
#include "support/stand_in_clock.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

namespace km::testing {

TimeServiceReply FakeTimeService::SetTime(const MomentNow& moment,
                                          std::chrono::steady_clock::time_point deadline) {
  calls.push_back(moment());
  deadlines.push_back(deadline);
  if (answers.empty()) return {TimeServiceAnswer::kDone, {}};
  // The call is already counted here: with two answers, call 1 takes index 0, and call 3 takes
  // min(3, 2) - 1 = 1, the last.
  const TimeServiceAnswer answer = answers[std::min(calls.size(), answers.size()) - 1];
  return {answer, answer == TimeServiceAnswer::kCouldNotSet ? why : std::string()};
}

StandInClock::StandInClock(const std::filesystem::path& folder, TimeService* other_service,
                           std::chrono::milliseconds limit)
    : device(folder / "rtc0"),
      adjtime(folder / "adjtime"),
      hardware(device.string(), adjtime.string(),
               [this](int fd, const rtc_time& time) {
                 struct stat opened {};
                 struct stat file {};
                 // Device and inode number together identify a file; one mismatch clears the flag
                 // for good.
                 if (fstat(fd, &opened) != 0 || stat(device.c_str(), &file) != 0 ||
                     opened.st_ino != file.st_ino || opened.st_dev != file.st_dev) {
                   rtc_on_the_device = false;
                 }
                 rtc_calls.push_back(time);
                 return rtc_error;
               }),
      clock(
          other_service != nullptr ? *other_service : service, hardware,
          [this](std::time_t moment) {
            kernel_calls.push_back(moment);
            return kernel_error;
          },
          limit, [this] { return booted_with_systemd; }) {
  std::ofstream(device) << "";
}

}  // namespace km::testing
