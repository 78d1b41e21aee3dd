#include "platform/folder_lock.h"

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

// Takes the lock in a child process (as kmconfig does with `editing`), which
// holds it for 300 ms and then ends without letting go of its own; returns
// once the lock is held, with the child's id (-1 when it could not).
pid_t HoldInAnotherProcess(const std::string& file, bool editing) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t holder = fork();
  if (holder == 0) {
    FolderLock lock;
    const Result taken =
        editing ? lock.TakeForEditing(file, 0, nullptr) : lock.Take(file, 0, nullptr);
    if (taken != Result::kHeld) _exit(1);
    (void)!write(ready[1], "L", 1);
    usleep(300 * 1000);
    _exit(0);  // ending lets go, with no clean-up of its own
  }
  close(ready[1]);
  char mark = 0;
  const bool held = read(ready[0], &mark, 1) == 1;
  close(ready[0]);
  return held ? holder : -1;
}

// Whether the child ended well.
bool EndedWell(pid_t holder) {
  int status = 0;
  return waitpid(holder, &status, 0) == holder && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FolderLock, OneHolderAtATimeAndTheNextOnceItLetsGo) {
  testing::TempFolder folder;
  const std::string file = (folder.Path() / "KM.CNF").string();
  FolderLock first;
  FolderLock second;
  std::string error;
  ASSERT_EQ(first.Take(file, 0, &error), Result::kHeld) << error;
  EXPECT_EQ(second.Take(file, 0, &error), Result::kBusy);
  // Another name of the same folder, and a file that does not exist yet.
  EXPECT_EQ(second.Take((folder.Path() / "." / "other.cnf").string(), 0, &error), Result::kBusy);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(second.Take(file, 200, &error), Result::kBusy);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
  first.Release();
  EXPECT_EQ(second.Take(file, 0, &error), Result::kHeld) << error;
  EXPECT_TRUE(second.Held());
  // Nothing is left in the folder.
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(FolderLock, AWaiterGetsTheLockWhenTheHolderEnds) {
  testing::TempFolder folder;
  const std::string file = (folder.Path() / "KM.CNF").string();
  const pid_t holder = HoldInAnotherProcess(file, /*editing=*/false);
  ASSERT_GT(holder, 0);
  FolderLock waiter;
  std::string error;
  EXPECT_EQ(waiter.Take(file, 0, &error), Result::kBusy);
  EXPECT_EQ(waiter.Take(file, 5000, &error), Result::kHeld) << error;
  EXPECT_TRUE(EndedWell(holder));
}

// A change waits for another change as long as that is allowed, and for
// kmconfig's run as long as that is; each is told by its own result.
TEST(FolderLock, AWaiterTellsKmconfigsRunFromAnotherChange) {
  testing::TempFolder folder;
  const std::string file = (folder.Path() / "KM.CNF").string();
  const struct {
    const char* name;
    bool editing;
    SettingsLock::Waits waits;
    Result result;
    int least_milliseconds;
  } cases[] = {
      {"another change, not waited for", false, {0, 5000}, Result::kBusy, 0},
      {"another change, waited for in vain", false, {300, 0}, Result::kBusy, 300},
      {"kmconfig's run, not waited for", true, {5000, 0}, Result::kEditing, 0},
      {"kmconfig's run, waited for in vain", true, {0, 300}, Result::kEditing, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FolderLock holder;
    std::string error;
    ASSERT_EQ(c.editing ? holder.TakeForEditing(file, 0, &error) : holder.Take(file, 0, &error),
              Result::kHeld)
        << error;
    FolderLock waiter;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(waiter.Take(file, c.waits, &error), c.result);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, std::chrono::milliseconds(c.least_milliseconds));
    EXPECT_LT(waited, std::chrono::milliseconds(c.least_milliseconds + 3000));
    EXPECT_FALSE(waiter.Held());
  }
  // The mark goes with the lock, and leaves nothing in the folder.
  FolderLock after;
  std::string error;
  EXPECT_EQ(after.Take(file, 0, &error), Result::kHeld) << error;
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// kmconfig's mark seen from another process, while it holds the lock and
// after it ends.
TEST(FolderLock, KmconfigsMarkIsSeenFromAnotherProcessAndGoesWithIt) {
  testing::TempFolder folder;
  const std::string file = (folder.Path() / "KM.CNF").string();
  const pid_t holder = HoldInAnotherProcess(file, /*editing=*/true);
  ASSERT_GT(holder, 0);
  FolderLock waiter;
  std::string error;
  EXPECT_EQ(waiter.Take(file, {5000, 0}, &error), Result::kEditing);
  EXPECT_EQ(waiter.Take(file, {0, 5000}, &error), Result::kHeld) << error;
  EXPECT_TRUE(EndedWell(holder));
}

TEST(FolderLock, AFolderThatIsNotThereCannotBeLocked) {
  FolderLock lock;
  std::string error;
  EXPECT_EQ(lock.Take("/nonexistent-folder-for-kmconfig/KM.CNF", 0, &error), Result::kFailed);
  EXPECT_EQ(error, "NO SUCH FILE OR DIRECTORY");
  EXPECT_FALSE(lock.Held());
}

}  // namespace
}  // namespace km
