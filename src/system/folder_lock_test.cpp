#include "system/folder_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "kmcnf/settings_files.h"
#include "shell/start_up.h"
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

// The names in `folder`.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FolderLock, OneHolderAtATimeAndTheNextOnceItLetsGo) {
  testing::TempFolder folder;
  const std::string file = (folder.Path() / "KM.CNF").string();
  folder.Write("KM.CNF", "settings");
  std::filesystem::create_symlink("KM.CNF", folder.Path() / "alias.cnf");
  FolderLock first;
  FolderLock second;
  LockFailure error;
  ASSERT_EQ(first.Take(file, 0, &error), Result::kHeld) << LockFailureText(error);
  EXPECT_EQ(second.Take(file, 0, &error), Result::kBusy);
  // Other names of the same file lock alike; another file is another lock.
  EXPECT_EQ(second.Take((folder.Path() / "." / "KM.CNF").string(), 0, &error), Result::kBusy);
  EXPECT_EQ(second.Take((folder.Path() / "alias.cnf").string(), 0, &error), Result::kBusy);
  EXPECT_EQ(second.Take((folder.Path() / "other.cnf").string(), 0, &error), Result::kHeld);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(second.Take(file, 200, &error), Result::kBusy);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
  first.Release();
  EXPECT_EQ(second.Take(file, 0, &error), Result::kHeld) << LockFailureText(error);
  EXPECT_TRUE(second.Held());
  // The lock files stay, and nothing else was left.
  EXPECT_EQ(Names(folder.Path()),
            (std::vector<std::string>{".KM.CNF.lock", ".other.cnf.lock", "KM.CNF", "alias.cnf"}));
}

// The lock file is made with the folder's owner and group and the settings
// file's write bits (its owner's always), so that who may only read the
// settings cannot open it for the write lock.
TEST(FolderLock, TheLockFileIsTheFoldersOwnersAndWritableByWhoMayWriteTheSettings) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give files to other users";
  constexpr uid_t kShop = 65534;  // nobody:nogroup
  testing::TempFolder folder;
  std::filesystem::create_directory("shop");
  ASSERT_EQ(chown("shop", kShop, kShop), 0);
  const struct {
    const char* name;
    int settings_mode;  // -1: no settings file yet
    unsigned lock_mode;
  } cases[] = {
      {"a file of the shop's group", 0664, 0220},
      {"a file of its owner's alone", 0644, 0200},
      {"a file nobody may write", 0444, 0200},
      {"no file yet", -1, 0200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove("shop/.KM.CNF.lock");
    std::filesystem::remove("shop/KM.CNF");
    if (c.settings_mode >= 0) {
      folder.Write("shop/KM.CNF", "settings");
      ASSERT_EQ(chmod("shop/KM.CNF", static_cast<mode_t>(c.settings_mode)), 0);
    }
    const mode_t old_mask = umask(022);
    FolderLock lock;
    LockFailure error;
    const Result taken = lock.Take("shop/KM.CNF", 0, &error);
    umask(old_mask);
    ASSERT_EQ(taken, Result::kHeld) << LockFailureText(error);
    struct stat info {};
    ASSERT_EQ(lstat("shop/.KM.CNF.lock", &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_uid, kShop);
    EXPECT_EQ(info.st_gid, kShop);
    EXPECT_EQ(info.st_mode & 07777, c.lock_mode);
  }
  EXPECT_EQ(Names(folder.Path() / "shop"), (std::vector<std::string>{".KM.CNF.lock"}));
}

// A lock taken on a file whose name went to another file meanwhile (the
// folder's owner removed the lock file) is taken again on the one named now:
// otherwise two changes would each hold a lock of their own.
TEST(FolderLock, ALockFileThatLostItsNameIsLockedNoLonger) {
  testing::TempFolder folder;
  const std::string file = (folder.Path() / "KM.CNF").string();
  const pid_t holder = HoldInAnotherProcess(file, /*editing=*/false);
  ASSERT_GT(holder, 0);
  // While the waiter waits on the old file, its name goes.
  std::thread remover([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::filesystem::rename(folder.Path() / ".KM.CNF.lock", folder.Path() / "old.lock");
  });
  FolderLock waiter;
  LockFailure error;
  EXPECT_EQ(waiter.Take(file, 5000, &error), Result::kHeld) << LockFailureText(error);
  remover.join();
  EXPECT_TRUE(EndedWell(holder));
  FolderLock third;
  EXPECT_EQ(third.Take(file, 0, &error), Result::kBusy);
}

TEST(FolderLock, AWaiterGetsTheLockWhenTheHolderEnds) {
  testing::TempFolder folder;
  const std::string file = (folder.Path() / "KM.CNF").string();
  const pid_t holder = HoldInAnotherProcess(file, /*editing=*/false);
  ASSERT_GT(holder, 0);
  FolderLock waiter;
  LockFailure error;
  EXPECT_EQ(waiter.Take(file, 0, &error), Result::kBusy);
  EXPECT_EQ(waiter.Take(file, 5000, &error), Result::kHeld) << LockFailureText(error);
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
    LockFailure error;
    ASSERT_EQ(c.editing ? holder.TakeForEditing(file, 0, &error) : holder.Take(file, 0, &error),
              Result::kHeld)
        << LockFailureText(error);
    FolderLock waiter;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(waiter.Take(file, c.waits, &error), c.result);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, std::chrono::milliseconds(c.least_milliseconds));
    EXPECT_LT(waited, std::chrono::milliseconds(c.least_milliseconds + 3000));
    EXPECT_FALSE(waiter.Held());
  }
  // The mark goes with the lock.
  FolderLock after;
  LockFailure error;
  EXPECT_EQ(after.Take(file, 0, &error), Result::kHeld) << LockFailureText(error);
}

// kmconfig's mark seen from another process, while it holds the lock and
// after it ends; a probe tells the same without taking the lock, and waits
// as a Take would, by who holds it.
TEST(FolderLock, KmconfigsMarkIsSeenFromAnotherProcessAndGoesWithIt) {
  testing::TempFolder folder;
  const std::string file = (folder.Path() / "KM.CNF").string();
  FolderLock waiter;
  LockFailure error;
  EXPECT_EQ(waiter.Probe(file, {}, &error), Result::kHeld) << "no lock file yet";
  EXPECT_FALSE(folder.Exists(".KM.CNF.lock"));
  for (const bool editing : {true, false}) {
    SCOPED_TRACE(editing ? "kmconfig" : "another change");
    const Result held_by = editing ? Result::kEditing : Result::kBusy;
    const SettingsLock::Waits for_the_other = {editing ? 5000 : 0, editing ? 0 : 5000};
    pid_t holder = HoldInAnotherProcess(file, editing);
    ASSERT_GT(holder, 0);
    EXPECT_EQ(waiter.Probe(file, {}, &error), held_by);
    EXPECT_EQ(waiter.Probe(file, for_the_other, &error), held_by);
    EXPECT_EQ(waiter.Take(file, for_the_other, &error), held_by);
    EXPECT_EQ(waiter.Take(file, 5000, &error), Result::kHeld) << LockFailureText(error);
    EXPECT_TRUE(EndedWell(holder));
    waiter.Release();
    EXPECT_EQ(waiter.Probe(file, {}, &error), Result::kHeld) << LockFailureText(error);

    // A probe that may wait for this holder looks until it has gone, and
    // holds nothing itself meanwhile or after.
    holder = HoldInAnotherProcess(file, editing);
    ASSERT_GT(holder, 0);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(waiter.Probe(file, {5000, 5000}, &error), Result::kHeld) << LockFailureText(error);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
    EXPECT_FALSE(waiter.Held());
    FolderLock next;
    EXPECT_EQ(next.Take(file, 0, &error), Result::kHeld) << LockFailureText(error);
    EXPECT_TRUE(EndedWell(holder));
  }
}

// Something put at the lock file's name that is no regular file (a FIFO,
// whose opening could wait for ever) is never opened: both programs say why
// in their own words.
TEST(FolderLock, ALockFileThatIsNoRegularFileIsRefusedUnopened) {
  testing::TempFolder folder;
  const std::string file = (folder.Path() / "KM.CNF").string();
  ASSERT_EQ(mkfifo((folder.Path() / ".KM.CNF.lock").c_str(), 0644), 0);
  FolderLock lock;
  for (const bool probe : {false, true}) {
    SCOPED_TRACE(probe ? "probed" : "taken");
    LockFailure error;
    EXPECT_EQ(probe ? lock.Probe(file, {}, &error) : lock.Take(file, 0, &error), Result::kFailed);
    EXPECT_EQ(error.kind, LockFailure::Kind::kLockFileNotRegular);
    EXPECT_EQ(LockFailureText(error), "THE LOCK FILE IS NOT A REGULAR FILE");
    EXPECT_EQ(KmcnfReason(error), "the lock file is not a regular file");
  }
  EXPECT_FALSE(lock.Held());
}

TEST(FolderLock, AFolderThatIsNotThereCannotBeLocked) {
  FolderLock lock;
  LockFailure error;
  EXPECT_EQ(lock.Take("/nonexistent-folder-for-kmconfig/KM.CNF", 0, &error), Result::kFailed);
  EXPECT_EQ(LockFailureText(error), "NO SUCH FILE OR DIRECTORY");
  EXPECT_FALSE(lock.Held());
}

}  // namespace
}  // namespace km
