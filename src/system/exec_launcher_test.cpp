/*
 * Runs the launcher for real against shell scripts named KM and judges it by what the process then
 * does. Each test prepares a folder and calls LaunchIn, which forks a child that calls Replace
 * there. The exit status tells the two ends apart: 7 comes from a script that took the child's
 * place, 91 from a child whose Replace came back, with its reason sent through a pipe. Scripts
 * leave further evidence in files, which the parent reads once the child is gone.
 */
#include "system/exec_launcher.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "shell/hand_over.h"
#include "support/temp_folder.h"

namespace km {
namespace {

namespace fs = std::filesystem;

// An exit_status of -1 also stands for a child that a signal ended.
struct Outcome {
  int exit_status = -1;  // of the child, which is the main program on success
  std::string error;     // the launcher's reason when it returned
};

// Runs the launcher in a child working in `dir`, so that a hand-over replaces
// the child and never this test.
Outcome LaunchIn(const fs::path& dir, bool hold_off_termination = false) {
  int report[2];
  EXPECT_EQ(pipe(report), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    // 90 keeps a folder that could not be entered apart from a launcher that returned.
    if (chdir(dir.c_str()) != 0) _exit(90);
    // Blocked in the child alone, so the test process keeps its own mask.
    if (hold_off_termination) {
      sigset_t held;
      sigemptyset(&held);
      sigaddset(&held, SIGTERM);
      sigprocmask(SIG_BLOCK, &held, nullptr);
    }
    ExecLauncher launcher;
    LaunchFailure failure;
    const std::string error =
        launcher.Replace(&failure) ? "returned true" : LaunchFailureText(failure);
    (void)!write(report[1], error.data(), error.size());
    // _exit, not exit: the forked copy must not run the test program's exit handlers or flush its
    // buffers a second time.
    _exit(91);
  }
  // While the parent held a write end of its own, the read loop below would never meet the end of
  // the pipe. The child's end stays open across execv, so after a hand-over the loop ends when the
  // script does.
  close(report[1]);
  Outcome outcome;
  char buffer[256];
  ssize_t got = 0;
  while ((got = read(report[0], buffer, sizeof buffer)) > 0) outcome.error.append(buffer, got);
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  outcome.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

class ExecLauncherTest : public ::testing::Test {
 protected:
  // The mode is set by chmod because the umask cuts the one a new file gets: under 022, a wanted
  // 0775 would come out as 0755.
  void WriteScript(const fs::path& path, const std::string& body, mode_t mode) {
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), mode);
  }
  testing::TempFolder folder_;
  // Bound from folder_, which must therefore stay declared before it.
  const fs::path& dir_ = folder_.Path();
};

TEST_F(ExecLauncherTest, StartsKmFromTheWorkingFolderWithNoArgumentsAndNoSignalHeld) {
  WriteScript(dir_ / "KM",
              "echo \"$# arguments\" > ran\n"
              "while read -r key value; do\n"  // builtins only: no child blurs the mask
              "  [ \"$key\" = SigBlk: ] && echo \"$key $value\" >> ran\n"
              "done < /proc/self/status\n"
              "exit 7\n",
              0755);
  // A blocked signal stays blocked across execv, so the zero mask in the script's output shows
  // that Replace cleared it.
  const Outcome outcome = LaunchIn(dir_, /*hold_off_termination=*/true);
  EXPECT_EQ(outcome.exit_status, 7) << outcome.error;
  EXPECT_EQ(testing::ReadBytes(dir_ / "ran"), "0 arguments\nSigBlk: 0000000000000000\n");
}

TEST_F(ExecLauncherTest, AMissingKmIsNotFoundEvenWhenOneIsOnThePath) {
  const fs::path elsewhere = dir_ / "bin";
  fs::create_directory(elsewhere);
  WriteScript(elsewhere / "KM", "exit 0\n", 0755);
  const fs::path work = dir_ / "work";
  fs::create_directory(work);
  const char* path = std::getenv("PATH");
  const std::string saved_path = path ? path : "";
  // Set before the fork, so that the child inherits it; a PATH search would find bin/KM and exit
  // with 0.
  setenv("PATH", elsewhere.c_str(), 1);
  const Outcome outcome = LaunchIn(work);
  setenv("PATH", saved_path.c_str(), 1);
  EXPECT_EQ(outcome.exit_status, 91);
  EXPECT_EQ(outcome.error, "NOT FOUND");
}

TEST_F(ExecLauncherTest, AKmWithoutExecutePermissionIsNotExecutable) {
  // With no execute bit at all, execv gives EACCES even to root.
  WriteScript(dir_ / "KM", "exit 0\n", 0644);
  const Outcome outcome = LaunchIn(dir_);
  EXPECT_EQ(outcome.exit_status, 91);
  EXPECT_EQ(outcome.error, "NOT EXECUTABLE");
}

// Root starts only a KM that no one but root can change: KM itself, every
// link on the way and every folder they are in, the working folder first.
// Any other is never executed, whatever it is.
TEST_F(ExecLauncherTest, RootStartsOnlyAKmThatNoOneButRootCanChange) {
  if (geteuid() != 0) GTEST_SKIP() << "the rule is root's";
  constexpr uid_t kShop = 65534;  // nobody:nogroup
  const fs::path work = dir_ / "work";
  const fs::path store = dir_ / "store";
  const struct {
    const char* name;
    std::function<void()> make;  // makes KM in `work` some way
    bool started;
  } cases[] = {
      {"root's KM in root's folder", [&] { WriteScript(work / "KM", "exit 7\n", 0755); }, true},
      {"a shop's KM",
       [&] {
         WriteScript(work / "KM", "exit 7\n", 0755);
         ASSERT_EQ(chown((work / "KM").c_str(), kShop, kShop), 0);
       },
       false},
      {"root's KM that its group may write", [&] { WriteScript(work / "KM", "exit 7\n", 0775); },
       false},
      {"root's KM in a folder anyone may write",
       [&] {
         WriteScript(work / "KM", "exit 7\n", 0755);
         // The sticky bit does not save the folder: being writable by others is enough for a
         // refusal.
         fs::permissions(work, fs::perms(01777));
       },
       false},
      {"root's KM in a shop's folder",
       [&] {
         WriteScript(work / "KM", "exit 7\n", 0755);
         ASSERT_EQ(chown(work.c_str(), kShop, kShop), 0);
       },
       false},
      {"root's link to root's KM in root's folder",
       [&] {
         WriteScript(store / "KM", "exit 7\n", 0755);
         // Resolved from the link's own folder, work, and so leads to its sibling store.
         fs::create_symlink("../store/KM", work / "KM");
       },
       true},
      {"root's link to root's KM in a shop's folder",
       [&] {
         WriteScript(store / "KM", "exit 7\n", 0755);
         ASSERT_EQ(chown(store.c_str(), kShop, kShop), 0);
         fs::create_symlink(store / "KM", work / "KM");
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts afresh, as the one before may have given a folder away or left a KM that
    // create_symlink would stumble over.
    fs::remove_all(work);
    fs::remove_all(store);
    fs::create_directory(work);
    fs::create_directory(store);
    // Set outright, since a loose umask could leave the new folders writable by the group and have
    // the good cases refused.
    fs::permissions(work, fs::perms(0755));
    fs::permissions(store, fs::perms(0755));
    c.make();
    const Outcome outcome = LaunchIn(work);
    if (c.started) {
      EXPECT_EQ(outcome.exit_status, 7) << outcome.error;
    } else {
      EXPECT_EQ(outcome.exit_status, 91);  // the launcher came back
      EXPECT_EQ(outcome.error, "OTHERS CAN CHANGE IT");
    }
  }
}

}  // namespace
}  // namespace km
