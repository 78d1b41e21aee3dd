#include "system/hardware_clock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "maintenance/clock_reasons.h"
#include "support/stand_in_clock.h"
#include "support/temp_folder.h"

namespace km {
namespace {

using testing::StandInClock;
using testing::TempFolder;
using testing::WriteBytes;

// This process's time zone for the life of the object: one half an hour
// off UTC, so that local time and UTC differ in hours and minutes alike.
class IndianStandardTime {
 public:
  // POSIX counts the offset in TZ westward from UTC, so "-5:30" means five and a half hours ahead.
  // The old value is copied into a string because setenv may invalidate what getenv pointed at.
  // tzset is called here since localtime_r need not look at TZ again by itself.
  IndianStandardTime() {
    if (const char* tz = getenv("TZ")) previous_ = tz;
    setenv("TZ", "IST-5:30", 1);
    tzset();
  }
  ~IndianStandardTime() {
    // A TZ that was not set is removed again, not set to an empty string, which would mean UTC
    // instead of the system's own zone.
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> previous_;
};

// Undoes the offsets of the year and month, so that the expected values read as a calendar date;
// the last number is the weekday from Sunday as 0, so 3 is Wednesday.
std::vector<int> Fields(const rtc_time& t) {
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_wday};
}

// 2030-12-25 09:00:00 UTC, a Wednesday; 14:30:00 in India.
constexpr std::time_t kChristmas2030 = 1924419600;

TEST(HardwareClock, KeepsUtcUnlessAdjtimesThirdLineSaysLocal) {
  // Has to outlive the whole loop: without it, local time could equal UTC on the test machine and
  // the LOCAL cases would prove nothing.
  const IndianStandardTime zone;
  const std::vector<int> utc = {2030, 12, 25, 9, 0, 0, 3};
  const std::vector<int> local = {2030, 12, 25, 14, 30, 0, 3};
  struct Case {
    const char* name;
    std::optional<std::string> adjtime;  // nullopt: no such file
    std::vector<int> written;
  };
  const Case cases[] = {
      {"no adjtime", std::nullopt, utc},
      {"UTC", "0.000000 1924419600 0.000000\n1924419600\nUTC\n", utc},
      {"LOCAL", "0.000000 1924419600 0.000000\n1924419600\nLOCAL\n", local},
      {"LOCAL without a line end", "0.0 0 0.0\n0\nLOCAL", local},
      {"LOCAL among blanks", "0.0 0 0.0\n0\n LOCAL \n", local},
      {"a word hwclock does not know", "0.0 0 0.0\n0\nlocal\n", utc},
      {"two lines only", "0.0 0 0.0\n0\n", utc},
      {"LOCAL on another line", "LOCAL\nLOCAL\nUTC\nLOCAL\n", utc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    StandInClock parts(folder.Path());
    if (c.adjtime) WriteBytes(parts.adjtime, *c.adjtime);
    ClockFailure reason;
    EXPECT_TRUE(parts.hardware.Write(kChristmas2030, &reason));
    EXPECT_EQ(HardwareClockReason(reason), "");
    ASSERT_EQ(parts.rtc_calls.size(), 1u);
    EXPECT_EQ(Fields(parts.rtc_calls[0]), c.written);
    // Days are counted from 0: 334 days come before December in 2030, plus 24 before the 25th,
    // makes 358. It holds for both zones, as 09:00 and 14:30 fall on the same day.
    EXPECT_EQ(parts.rtc_calls[0].tm_yday, 358);
    EXPECT_TRUE(parts.rtc_on_the_device);
  }
}

TEST(HardwareClock, NoDeviceIsNoHardwareClockAndEveryOtherFailureIsTold) {
  struct Case {
    const char* name;
    bool device;
    int rtc_error;
    bool written;
    const char* reason;
  };
  const Case cases[] = {
      {"written", true, 0, true, ""},
      {"no /dev/rtc0", false, 0, true, ""},
      {"open by another program", true, EBUSY, false, "DEVICE BUSY"},
      {"refused", true, EACCES, false, "NO PERMISSION"},
      {"refused for the capability", true, EPERM, false, "NO PERMISSION"},
      {"a year the clock cannot hold", true, ERANGE, false, "OUT OF RANGE"},
      {"a time the clock will not take", true, EINVAL, false, "OUT OF RANGE"},
      {"the device fails", true, EIO, false, "DEVICE ERROR"},
      {"anything else", true, ENODEV, false, "NO SUCH DEVICE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    StandInClock parts(folder.Path());
    if (!c.device) std::filesystem::remove(parts.device);
    parts.rtc_error = c.rtc_error;
    ClockFailure reason;
    EXPECT_EQ(parts.hardware.Write(kChristmas2030, &reason), c.written);
    EXPECT_EQ(HardwareClockReason(reason), c.reason);
    // A missing device returns true with no reason, just as a successful write does; only the
    // count of requests tells the two apart.
    EXPECT_EQ(parts.rtc_calls.size(), c.device ? 1u : 0u);
    EXPECT_TRUE(parts.rtc_on_the_device);
  }
}

// The real request on a file that is no RTC: the kernel turns it down, so
// this proves the request is made without any clock being reachable.
TEST(HardwareClock, TheRealRequestIsRtcSetTimeOnTheDevice) {
  TempFolder folder;
  const std::filesystem::path device = folder.Path() / "rtc0";
  WriteBytes(device, "");
  const int fd = open(device.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  rtc_time time{};
  // Year 130 is 2030. The other fields can stay zero, since a plain file refuses the request
  // whatever date it carries.
  time.tm_year = 130;
  EXPECT_EQ(IoctlRtcSetTime(fd, time), ENOTTY);
  close(fd);

  // The same refusal taken through Write, to show that the ioctl's error number reaches the reason
  // text. No adjtime file is made in the folder, so the moment is converted as UTC.
  HardwareClock on_a_plain_file(device.string(), (folder.Path() / "adjtime").string(),
                                IoctlRtcSetTime);
  ClockFailure reason;
  EXPECT_FALSE(on_a_plain_file.Write(kChristmas2030, &reason));
  EXPECT_EQ(HardwareClockReason(reason), "INAPPROPRIATE IOCTL FOR DEVICE");
}

}  // namespace
}  // namespace km
