/*
 * Takes the lock on real temporary folders, from two objects in one process and from a forked
 * child. Two objects can compete within one process because each take opens the folder anew, and
 * flock ties a lock to that open rather than to the process. The forked tests pass one byte
 * through a pipe, so the parent tries only once the child holds the lock. Elapsed times show
 * whether a wait took place, and empty-folder checks show that locking creates no files.
 */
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
  // With a wait of 0 the deadline has passed by the first failed attempt, so the answer comes
  // without a sleep.
  EXPECT_EQ(second.Take(file, 0, &error), Result::kBusy);
  // Another name of the same folder, and a file that does not exist yet.
  EXPECT_EQ(second.Take((folder.path() / "." / "other.cnf").string(), 0, &error), Result::kBusy);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(second.Take(file, 200, &error), Result::kBusy);
  // The deadline is looked at only after a failed attempt, so kBusy cannot come before the full
  // 200 ms, whatever the retry interval.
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
    // The hold must outlast the parent's attempt without a wait, yet end well inside its 5000 ms
    // one.
    usleep(300 * 1000);
    _exit(0);  // ending lets go, with no clean-up of its own
  }
  char mark = 0;
  // Blocks until the child has written, which it does only after taking the lock.
  ASSERT_EQ(read(ready[0], &mark, 1), 1);
  SettingsLock waiter;
  std::string error;
  EXPECT_EQ(waiter.Take(file, 0, &error), Result::kBusy);
  // The 5000 ms are a ceiling: a retry succeeds soon after the child ends, some 300 ms in.
  EXPECT_EQ(waiter.Take(file, 5000, &error), Result::kHeld) << error;
  int status = 0;
  waitpid(holder, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(ready[0]);
  close(ready[1]);
}

// A change waits for another change as long as that is allowed, and for
// kmconfig's run as long as that is; each is told by its own result.
TEST(SettingsLock, AWaiterTellsKmconfigsRunFromAnotherChange) {
  testing::TempFolder folder;
  const std::string file = (folder.path() / "KM.CNF").string();
  const struct {
    const char* name;
    bool editing;
    // In the order change, editing: {0, 5000} gives up at once on another change but allows
    // kmconfig's run 5 seconds.
    SettingsLock::Waits waits;
    Result result;
    int least_milliseconds;
  } kCases[] = {
      {"another change, not waited for", false, {0, 5000}, Result::kBusy, 0},
      {"another change, waited for in vain", false, {300, 0}, Result::kBusy, 300},
      {"kmconfig's run, not waited for", true, {5000, 0}, Result::kEditing, 0},
      {"kmconfig's run, waited for in vain", true, {0, 300}, Result::kEditing, 300},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Declared inside the loop, so its destructor lets go and the next case starts with a free
    // folder.
    SettingsLock holder;
    std::string error;
    ASSERT_EQ(c.editing ? holder.TakeForEditing(file, 0, &error) : holder.Take(file, 0, &error),
              Result::kHeld)
        << error;
    SettingsLock waiter;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(waiter.Take(file, c.waits, &error), c.result);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, std::chrono::milliseconds(c.least_milliseconds));
    // Catches a wait chosen for the wrong holder: in the first case, using the 5000 ms meant for
    // editing would overrun the limit of 0 + 3000 ms.
    EXPECT_LT(waited, std::chrono::milliseconds(c.least_milliseconds + 3000));
    EXPECT_FALSE(waiter.Held());
  }
  // The mark goes with the lock, and leaves nothing in the folder.
  SettingsLock after;
  std::string error;
  EXPECT_EQ(after.Take(file, 0, &error), Result::kHeld) << error;
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// kmconfig's mark seen from another process, while it holds the lock and
// after it ends.
TEST(SettingsLock, KmconfigsMarkIsSeenFromAnotherProcessAndGoesWithIt) {
  testing::TempFolder folder;
  const std::string file = (folder.path() / "KM.CNF").string();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    SettingsLock lock;
    if (lock.TakeForEditing(file, 0, nullptr) != Result::kHeld) _exit(1);
    (void)!write(ready[1], "L", 1);
    usleep(300 * 1000);
    _exit(0);
  }
  char mark = 0;
  ASSERT_EQ(read(ready[0], &mark, 1), 1);
  SettingsLock waiter;
  std::string error;
  // The 5000 ms apply to a change only, so this returns while the child still holds the lock.
  EXPECT_EQ(waiter.Take(file, {5000, 0}, &error), Result::kEditing);
  // Now the editing wait counts, and it ends early when the child exits.
  EXPECT_EQ(waiter.Take(file, {0, 5000}, &error), Result::kHeld) << error;
  int status = 0;
  waitpid(holder, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(ready[0]);
  close(ready[1]);
}

TEST(SettingsLock, AFolderThatIsNotThereCannotBeLocked) {
  SettingsLock lock;
  std::string error;
  // The missing path cannot be resolved, so the folder is the text before the last slash, and
  // opening that fails.
  EXPECT_EQ(lock.Take("/nonexistent-folder-for-kmconfig/KM.CNF", 0, &error), Result::kFailed);
  EXPECT_EQ(error, "NO SUCH FILE OR DIRECTORY");
  EXPECT_FALSE(lock.Held());
}

}  // namespace
}  // namespace km
