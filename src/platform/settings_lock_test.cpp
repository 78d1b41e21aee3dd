#include "platform/settings_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace km {
namespace {

using Result = SettingsLock::Result;

TEST(SettingsLock, OneHolderAtATimeAndTheNextOnceItLetsGo) {
  testing::TempFolder folder;
  const std::string file = (folder.path() / "KM.CNF").string();
  SettingsLock first;
  SettingsLock second;
  std::string error;
  ASSERT_EQ(first.Take(file, 0, &error), Result::kHeld) << error;
  EXPECT_EQ(second.Take(file, 0, &error), Result::kBusy);
  // Another name of the same folder, and a file that does not exist yet.
  EXPECT_EQ(second.Take((folder.path() / "." / "other.cnf").string(), 0, &error), Result::kBusy);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(second.Take(file, 200, &error), Result::kBusy);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
  first.Release();
  EXPECT_EQ(second.Take(file, 0, &error), Result::kHeld) << error;
  EXPECT_TRUE(second.Held());
  // Nothing is left in the folder.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(SettingsLock, AWaiterGetsTheLockWhenTheHolderEnds) {
  testing::TempFolder folder;
  const std::string file = (folder.path() / "KM.CNF").string();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    SettingsLock lock;
    if (lock.Take(file, 0, nullptr) != Result::kHeld) _exit(1);
    (void)!write(ready[1], "L", 1);
    usleep(300 * 1000);
    _exit(0);  // ending lets go, with no clean-up of its own
  }
  char mark = 0;
  ASSERT_EQ(read(ready[0], &mark, 1), 1);
  SettingsLock waiter;
  std::string error;
  EXPECT_EQ(waiter.Take(file, 0, &error), Result::kBusy);
  EXPECT_EQ(waiter.Take(file, 5000, &error), Result::kHeld) << error;
  int status = 0;
  waitpid(holder, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(ready[0]);
  close(ready[1]);
}

TEST(SettingsLock, AFolderThatIsNotThereCannotBeLocked) {
  SettingsLock lock;
  std::string error;
  EXPECT_EQ(lock.Take("/nonexistent-folder-for-kmconfig/KM.CNF", 0, &error), Result::kFailed);
  EXPECT_EQ(error, "NO SUCH FILE OR DIRECTORY");
  EXPECT_FALSE(lock.Held());
}

}  // namespace
}  // namespace km
