#include "platform/posix_clock.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace km {
namespace {

TEST(PosixClock, NowIsTheLocalTime) {
  PosixClock clock;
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
TEST(PosixClock, SetChecksTheMomentThenMeetsTheSystemsRefusal) {
  PosixClock clock;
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
      std::string error;
      answers += clock.Set(moment, &error) ? "SET" : error;
      answers += '\n';
    }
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

}  // namespace
}  // namespace km
