#include "platform/posix_clock.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/timedated_client.h"
#include "support/stand_in_clock.h"
#include "support/temp_folder.h"

namespace km {
namespace {

using testing::StandInClock;
using testing::TempFolder;

TEST(PosixClock, NowIsTheLocalTime) {
  TempFolder folder;
  StandInClock parts(folder.Path());
  PosixClock& clock = parts.clock;
  const DateTime now = clock.Now();
  tm fields{};
  fields.tm_year = now.year - 1900;
  fields.tm_mon = now.month - 1;
  fields.tm_mday = now.day;
  fields.tm_hour = now.hour;
  fields.tm_min = now.minute;
  fields.tm_sec = now.second;
  fields.tm_isdst = -1;
  EXPECT_LE(std::llabs(static_cast<long long>(mktime(&fields) - time(nullptr))), 2);
}

// Takes CAP_SYS_TIME away from this process for good; true only when the
// kernel confirms it is gone, so that setting the clock must fail.
bool DropClockCapability() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  const int word = CAP_SYS_TIME / 32;
  const unsigned bit = 1u << (CAP_SYS_TIME % 32);
  data[word].effective &= ~bit;
  data[word].permitted &= ~bit;
  data[word].inheritable &= ~bit;
  if (syscall(SYS_capset, &header, data) != 0) return false;
  __user_cap_data_struct check[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, check) != 0) return false;
  return (check[word].effective & bit) == 0 && (check[word].permitted & bit) == 0;
}

// Every call of Set runs in a child that has given up the right to set the
// clock: the real clock is never touched, even if validation were broken.
// The time service is asked on a bus that does not exist, so each setting
// goes on to clock_settime; the hardware clock is a device that is not there.
TEST(PosixClock, SetChecksTheMomentThenMeetsTheSystemsRefusal) {
  TempFolder folder;
  TimedatedClient no_bus("unix:path=/nonexistent", TimedatedClient::kCallTimeout);
  int rtc_requests = 0;
  HardwareClock no_hardware_clock((folder.Path() / "no-rtc").string(),
                                  (folder.Path() / "adjtime").string(), [&](int, const rtc_time&) {
                                    ++rtc_requests;
                                    return 0;
                                  });
  PosixClock clock(no_bus, no_hardware_clock);
  const DateTime now = clock.Now();
  const std::vector<DateTime> moments = {
      {2023, 2, 29, 12, 0, 0}, {2024, 4, 31, 12, 0, 0},   {2024, 13, 1, 12, 0, 0},
      {2024, 0, 1, 12, 0, 0},  {2024, 5, 0, 12, 0, 0},    {2024, 5, 1, 24, 0, 0},
      {2024, 5, 1, 12, 60, 0}, {2024, 2, 29, 23, 59, 59}, now,
      {1960, 1, 1, 12, 0, 0},
  };
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    if (!DropClockCapability()) _exit(77);
    std::string answers;
    for (const DateTime& moment : moments) {
      const ClockSetting setting = clock.Set(moment);
      answers += setting.set ? "SET" : setting.reason;
      answers += '\n';
    }
    if (rtc_requests != 0) answers += "the hardware clock was written\n";
    (void)!write(report[1], answers.data(), answers.size());
    _exit(0);
  }
  close(report[1]);
  std::string answers;
  char buffer[512];
  ssize_t got = 0;
  while ((got = read(report[0], buffer, sizeof buffer)) > 0) answers.append(buffer, got);
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
    GTEST_SKIP() << "cannot give up CAP_SYS_TIME here";
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(answers,
            "NOT A VALID DATE OR TIME\n"
            "NOT A VALID DATE OR TIME\n"
            "NOT A VALID DATE OR TIME\n"
            "NOT A VALID DATE OR TIME\n"
            "NOT A VALID DATE OR TIME\n"
            "NOT A VALID DATE OR TIME\n"
            "NOT A VALID DATE OR TIME\n"
            "NO PERMISSION\n"
            "NO PERMISSION\n"
            "OUT OF RANGE\n");
}

// Where each answer of the time service leads: its verdict, or, only where
// there is no service, clock_settime and then the hardware clock.
TEST(PosixClock, TheServiceDecidesAndOnlyItsAbsenceSetsTheClockDirectly) {
  using enum TimeServiceAnswer;
  constexpr int kNoDevice = -1;  // no hardware clock at all
  struct Case {
    const char* name;
    TimeServiceAnswer answer;
    int kernel_error;  // clock_settime's answer
    int rtc;           // RTC_SET_TIME's answer, or kNoDevice
    ClockSetting expected;
    size_t kernel_calls;
    size_t rtc_calls;
  };
  // clang-format off
  const Case cases[] = {
      // name                          answer          kernel  rtc
      //   set, reason, hardware reason                  kernel and rtc calls
      {"set by the service",           kDone,          0,      0,
         {true, "", ""},                                 0, 0},
      {"network time on",              kNetworkTime,   0,      0,
         {false, "NETWORK TIME ON", ""},                 0, 0},
      {"refused by its policy",        kNoPermission,  0,      0,
         {false, "NO PERMISSION", ""},                   0, 0},
      {"a time it will not take",      kOutOfRange,    0,      0,
         {false, "OUT OF RANGE", ""},                    0, 0},
      {"no answer",                    kNoAnswer,      0,      0,
         {false, "SERVICE NOT ANSWERING", ""},           0, 0},
      {"any other refusal",            kFailed,        0,      0,
         {false, "TIME SERVICE FAILED", ""},             0, 0},
      {"no service: both clocks set",  kNotThere,      0,      0,
         {true, "", ""},                                 1, 1},
      {"no service, clock refused",    kNotThere,      EPERM,  0,
         {false, "NO PERMISSION", ""},                   1, 0},
      {"no service, before 1970",      kNotThere,      EINVAL, 0,
         {false, "OUT OF RANGE", ""},                    1, 0},
      {"no service, no hardware clock", kNotThere,     0,      kNoDevice,
         {true, "", ""},                                 1, 0},
      {"no service, hardware clock busy", kNotThere,   0,      EBUSY,
         {true, "", "DEVICE BUSY"},                      1, 1},
      {"no service, hardware clock refused", kNotThere, 0,     EACCES,
         {true, "", "NO PERMISSION"},                    1, 1},
  };
  // clang-format on
  const DateTime when{2030, 12, 25, 14, 30, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    StandInClock parts(folder.Path());
    parts.service.answers = {c.answer};
    parts.kernel_error = c.kernel_error;
    parts.rtc_error = c.rtc == kNoDevice ? 0 : c.rtc;
    if (c.rtc == kNoDevice) std::filesystem::remove(parts.device);

    const ClockSetting setting = parts.clock.Set(when);
    EXPECT_EQ(setting.set, c.expected.set);
    EXPECT_EQ(setting.reason, c.expected.reason);
    EXPECT_EQ(setting.hardware_reason, c.expected.hardware_reason);
    ASSERT_EQ(parts.service.calls.size(), 1u);
    ASSERT_EQ(parts.kernel_calls.size(), c.kernel_calls);
    EXPECT_EQ(parts.rtc_calls.size(), c.rtc_calls);
    EXPECT_TRUE(parts.rtc_on_the_device);
    if (c.kernel_calls == 0) continue;
    // Both were given the same moment, which is the local time asked for.
    const std::time_t moment = parts.kernel_calls[0];
    EXPECT_EQ(parts.service.calls[0], static_cast<std::int64_t>(moment) * 1000000);
    tm local{};
    ASSERT_NE(localtime_r(&moment, &local), nullptr);
    EXPECT_EQ(std::vector<int>({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                local.tm_hour, local.tm_min, local.tm_sec}),
              std::vector<int>({2030, 12, 25, 14, 30, 0}));
  }
}

// A moment that does not exist is refused before anything is asked.
TEST(PosixClock, AnImpossibleMomentReachesNeitherTheServiceNorTheClock) {
  TempFolder folder;
  StandInClock parts(folder.Path());
  parts.service.answers = {TimeServiceAnswer::kNotThere};
  const ClockSetting setting = parts.clock.Set({2024, 4, 31, 12, 0, 0});
  EXPECT_FALSE(setting.set);
  EXPECT_EQ(setting.reason, "NOT A VALID DATE OR TIME");
  EXPECT_TRUE(parts.service.calls.empty());
  EXPECT_TRUE(parts.kernel_calls.empty());
  EXPECT_TRUE(parts.rtc_calls.empty());
}

}  // namespace
}  // namespace km
