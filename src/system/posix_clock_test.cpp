#include "system/posix_clock.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "maintenance/clock_reasons.h"
#include "support/stand_in_clock.h"
#include "support/temp_folder.h"
#include "system/timedated_client.h"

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

ClockStep DateStep(int year, int month, int day) {
  return {ClockStep::Part::kDate, DateTime{year, month, day, 0, 0, 0}};
}
ClockStep TimeStep(int hour, int minute, int second) {
  return {ClockStep::Part::kTime, DateTime{1980, 1, 1, hour, minute, second}};
}

// The local date and time of `moment`: year, month, day, hour, minute, second.
std::vector<int> LocalFields(std::time_t moment) {
  tm local{};
  if (localtime_r(&moment, &local) == nullptr) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

// Every call of Set runs in a child that has given up the right to set the
// clock: the real clock is never touched, even if validation were broken.
// The time service is asked on a bus that does not exist, so each setting
// goes on to clock_settime; the hardware clock is a device that is not there.
TEST(PosixClock, SetChecksTheMomentThenMeetsTheSystemsRefusal) {
  TempFolder folder;
  TimedatedClient no_bus("unix:path=/nonexistent");
  int rtc_requests = 0;
  HardwareClock no_hardware_clock((folder.Path() / "no-rtc").string(),
                                  (folder.Path() / "adjtime").string(), [&](int, const rtc_time&) {
                                    ++rtc_requests;
                                    return 0;
                                  });
  PosixClock clock(no_bus, no_hardware_clock, SetKernelClock, PosixClock::kSetLimit,
                   [] { return false; });
  const DateTime now = clock.Now();
  const std::vector<ClockStep> steps = {
      DateStep(2023, 2, 29), DateStep(2024, 4, 31), DateStep(2024, 13, 1),
      DateStep(2024, 0, 1),  DateStep(2024, 5, 0),  TimeStep(24, 0, 0),
      TimeStep(12, 60, 0),   DateStep(2024, 2, 29), DateStep(now.year, now.month, now.day),
      TimeStep(12, 0, 0),    DateStep(1960, 1, 1),
  };
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    if (!DropClockCapability()) _exit(77);
    std::string answers;
    for (const ClockStep& step : steps) {
      const std::vector<ClockSetting> settings = clock.Set(std::span(&step, 1));
      answers += settings.size() != 1 ? "NOT ONE SETTING"
                 : settings[0].set    ? "SET"
                                      : ClockReason(settings[0].failure);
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
            "NO PERMISSION\n"
            "OUT OF RANGE\n");
}

// Where each answer of the time service leads: its verdict, or, only where
// the service is missing, clock_settime and then the hardware clock. Whether
// systemd started the machine only words the reason after the direct way
// was refused.
TEST(PosixClock, TheServiceDecidesAndOnlyItsAbsenceSetsTheClockDirectly) {
  using enum TimeServiceAnswer;
  constexpr int kNoDevice = -1;  // no hardware clock at all
  struct Case {
    const char* name;
    TimeServiceAnswer answer;
    const char* why;   // the service's words, with kCouldNotSet
    bool booted;       // by systemd
    int kernel_error;  // clock_settime's answer
    int rtc;           // RTC_SET_TIME's answer, or kNoDevice
    struct {
      bool set;
      std::string reason;
      std::string hardware_reason;
    } expected;
    size_t kernel_calls;
    size_t rtc_calls;
  };
  // clang-format off
  const Case cases[] = {
      // name                          answer         why   booted kernel  rtc
      //   set, reason, hardware reason                  kernel and rtc calls
      {"set by the service",           kDone,         "",   false, 0,      0,
         {true, "", ""},                                 0, 0},
      {"network time on",              kNetworkTime,  "",   false, 0,      0,
         {false, "NETWORK TIME ON", ""},                 0, 0},
      {"refused by its policy",        kNoPermission, "",   false, 0,      0,
         {false, "NO PERMISSION", ""},                   0, 0},
      {"a time it will not take",      kOutOfRange,   "",   false, 0,      0,
         {false, "OUT OF RANGE", ""},                    0, 0},
      {"allowed, but it may not either", kCouldNotSet, "Operation not permitted", false, 0, 0,
         {false, "SERVICE: NOT PERMITTED", ""},          0, 0},
      {"allowed, the clock refused it", kCouldNotSet, "Invalid argument", false, 0, 0,
         {false, "SERVICE: INVALID ARGUMENT", ""},       0, 0},
      {"its words too long to show",   kCouldNotSet,  "Device or resource busy", false, 0, 0,
         {false, "SERVICE COULD NOT SET IT", ""},        0, 0},
      {"its words no plain text",      kCouldNotSet,  "Bad\x1b[2J", false, 0,      0,
         {false, "SERVICE COULD NOT SET IT", ""},        0, 0},
      {"masked",                       kMasked,       "",   true,  0,      0,
         {false, "SERVICE MASKED", ""},                  0, 0},
      {"not started by systemd",       kNotStarted,   "",   true,  0,      0,
         {false, "SERVICE WILL NOT START", ""},          0, 0},
      {"no answer",                    kNoAnswer,     "",   false, 0,      0,
         {false, "SERVICE NOT ANSWERING", ""},           0, 0},
      {"any other refusal",            kFailed,       "",   false, 0,      0,
         {false, "TIME SERVICE FAILED", ""},             0, 0},
      {"no service: both clocks set",  kNotThere,     "",   false, 0,      0,
         {true, "", ""},                                 1, 1},
      {"cannot start: both clocks set", kCannotStart, "",   true,  0,      0,
         {true, "", ""},                                 1, 1},
      {"no service, clock refused",    kNotThere,     "",   false, EPERM,  0,
         {false, "NO PERMISSION", ""},                   1, 0},
      {"no service under systemd, refused", kNotThere, "",  true,  EPERM,  0,
         {false, "NO TIME SERVICE", ""},                 1, 0},
      {"cannot start, clock refused",  kCannotStart,  "",   false, EPERM,  0,
         {false, "NO PERMISSION", ""},                   1, 0},
      {"cannot start under systemd, refused", kCannotStart, "", true, EPERM, 0,
         {false, "SERVICE WILL NOT START", ""},          1, 0},
      {"no service, before 1970",      kNotThere,     "",   true,  EINVAL, 0,
         {false, "OUT OF RANGE", ""},                    1, 0},
      {"no service, no hardware clock", kNotThere,    "",   false, 0,      kNoDevice,
         {true, "", ""},                                 1, 0},
      {"no service, hardware clock busy", kNotThere,  "",   false, 0,      EBUSY,
         {true, "", "DEVICE BUSY"},                      1, 1},
      {"no service, hardware clock refused", kNotThere, "", false, 0,      EACCES,
         {true, "", "NO PERMISSION"},                    1, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    StandInClock parts(folder.Path());
    parts.service.answers = {c.answer};
    parts.service.why = c.why;
    parts.booted_with_systemd = c.booted;
    parts.kernel_error = c.kernel_error;
    parts.rtc_error = c.rtc == kNoDevice ? 0 : c.rtc;
    if (c.rtc == kNoDevice) std::filesystem::remove(parts.device);

    const ClockStep step = DateStep(2030, 12, 25);
    const std::vector<ClockSetting> settings = parts.clock.Set(std::span(&step, 1));
    ASSERT_EQ(settings.size(), 1u);
    const ClockSetting& setting = settings[0];
    EXPECT_EQ(setting.set, c.expected.set);
    EXPECT_EQ(ClockReason(setting.failure), c.expected.reason);
    EXPECT_LE(ClockReason(setting.failure).size(), kLongestClockReason);
    EXPECT_EQ(HardwareClockReason(setting.hardware), c.expected.hardware_reason);
    ASSERT_EQ(parts.service.calls.size(), 1u);
    ASSERT_EQ(parts.kernel_calls.size(), c.kernel_calls);
    EXPECT_EQ(parts.rtc_calls.size(), c.rtc_calls);
    EXPECT_TRUE(parts.rtc_on_the_device);
    // The service was given the local moment asked for.
    const std::vector<int> asked = LocalFields(parts.service.calls[0] / 1000000);
    ASSERT_EQ(asked.size(), 6u);
    EXPECT_EQ(std::vector<int>(asked.begin(), asked.begin() + 3), std::vector<int>({2030, 12, 25}));
    if (c.kernel_calls == 0) continue;
    const std::vector<int> set = LocalFields(parts.kernel_calls[0]);
    ASSERT_EQ(set.size(), 6u);
    EXPECT_EQ(std::vector<int>(set.begin(), set.begin() + 3), std::vector<int>({2030, 12, 25}));
  }
}

// One limit for the whole setting: every call is given the same deadline,
// and a step without an answer by then ends it. Once the service is found
// missing, the later steps go the direct way without asking again.
TEST(PosixClock, OneLimitAndOneVerdictOnTheServiceForTheWholeSetting) {
  using enum TimeServiceAnswer;
  struct Case {
    const char* name;
    std::vector<TimeServiceAnswer> answers;
    size_t service_calls;
    size_t kernel_calls;
    std::vector<std::string> reasons;  // "" for set
  };
  const Case cases[] = {
      {"both answered", {kDone}, 2, 0, {"", ""}},
      {"the date unanswered",
       {kNoAnswer, kDone},
       1,
       0,
       {"SERVICE NOT ANSWERING", "SERVICE NOT ANSWERING"}},
      {"the time unanswered", {kDone, kNoAnswer}, 2, 0, {"", "SERVICE NOT ANSWERING"}},
      {"no service", {kNotThere, kDone}, 1, 2, {"", ""}},
      {"a service the bus cannot start", {kCannotStart, kDone}, 1, 2, {"", ""}},
      {"network time on", {kNetworkTime}, 2, 0, {"NETWORK TIME ON", "NETWORK TIME ON"}},
  };
  const ClockStep steps[] = {DateStep(2030, 12, 25), TimeStep(14, 30, 0)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    StandInClock parts(folder.Path());
    parts.service.answers = c.answers;
    const auto before = std::chrono::steady_clock::now();
    const std::vector<ClockSetting> settings = parts.clock.Set(steps);
    ASSERT_EQ(settings.size(), 2u);
    std::vector<std::string> reasons;
    for (const ClockSetting& setting : settings) {
      EXPECT_EQ(setting.set, ClockReason(setting.failure).empty());
      reasons.push_back(ClockReason(setting.failure));
    }
    EXPECT_EQ(reasons, c.reasons);
    ASSERT_EQ(parts.service.calls.size(), c.service_calls);
    EXPECT_EQ(parts.kernel_calls.size(), c.kernel_calls);
    for (const auto deadline : parts.service.deadlines) {
      EXPECT_EQ(deadline, parts.service.deadlines[0]);
      EXPECT_GE(deadline, before + PosixClock::kSetLimit);
      EXPECT_LE(deadline, std::chrono::steady_clock::now() + PosixClock::kSetLimit);
    }
  }
}

// A service that takes its time to say it is missing: the moment the clock
// is then set to is read after the wait, not before it.
TEST(PosixClock, TheMomentIsReadWhenEachStepIsMade) {
  class SlowlyMissing : public TimeService {
   public:
    TimeServiceReply SetTime(const MomentNow& moment,
                             std::chrono::steady_clock::time_point /*deadline*/) override {
      std::this_thread::sleep_for(std::chrono::milliseconds(1200));
      handed.push_back(moment() / 1000000);
      return {TimeServiceAnswer::kCannotStart, {}};
    }
    std::vector<std::time_t> handed;
  };
  TempFolder folder;
  SlowlyMissing service;
  StandInClock parts(folder.Path(), &service);
  const std::time_t before = std::time(nullptr);
  const std::vector<int> today = LocalFields(before);
  ASSERT_EQ(today.size(), 6u);
  // Today's date keeps the time of day as it runs on.
  const ClockStep step = DateStep(today[0], today[1], today[2]);
  ASSERT_EQ(parts.clock.Set(std::span(&step, 1)).size(), 1u);
  ASSERT_EQ(service.handed.size(), 1u);
  ASSERT_EQ(parts.kernel_calls.size(), 1u);
  const std::time_t after = std::time(nullptr);
  if (LocalFields(after)[2] != today[2]) GTEST_SKIP() << "midnight passed during the test";
  EXPECT_GE(service.handed[0], before + 1);
  EXPECT_GE(parts.kernel_calls[0], before + 1);
  EXPECT_LE(parts.kernel_calls[0], after);
}

// A moment that does not exist is refused before anything is asked.
TEST(PosixClock, AnImpossibleMomentReachesNeitherTheServiceNorTheClock) {
  TempFolder folder;
  StandInClock parts(folder.Path());
  parts.service.answers = {TimeServiceAnswer::kNotThere};
  const ClockStep step = DateStep(2024, 4, 31);
  const std::vector<ClockSetting> settings = parts.clock.Set(std::span(&step, 1));
  ASSERT_EQ(settings.size(), 1u);
  EXPECT_FALSE(settings[0].set);
  EXPECT_EQ(ClockReason(settings[0].failure), "NOT A VALID DATE OR TIME");
  EXPECT_TRUE(parts.service.calls.empty());
  EXPECT_TRUE(parts.kernel_calls.empty());
  EXPECT_TRUE(parts.rtc_calls.empty());
}

}  // namespace
}  // namespace km
