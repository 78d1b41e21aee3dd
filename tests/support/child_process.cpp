/*
 * Starts helper programs with fork and execve and ends them by polling waitpid up to a deadline.
 * StartChild copies its strings and builds the pointers before the fork, so the child allocates
 * nothing. Whichever of ChildEnded, WaitForChild and EndChild first sees the end reaps the child;
 * from then on the pid is no longer its own.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace km::testing {

namespace {

// The pointers lead into `strings`, which must outlive them unchanged; execve needs the closing
// nullptr, so two strings give three pointers.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

pid_t StartChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 int stdout_fd, const std::filesystem::path& stderr_file) {
  std::vector<std::string> argv_strings = argv;
  std::vector<std::string> env_strings = env;
  std::vector<char*> argv_pointers = Pointers(argv_strings);
  std::vector<char*> env_pointers = Pointers(env_strings);
  const std::string error_path = stderr_file.string();
  // PR_SET_PDEATHSIG misses a parent that died before prctl, so the child compares getppid() with
  // this.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child: a helper must not outlive a test that crashed.
  if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(126);
  // A blocked signal stays blocked across execve, EndChild's SIGTERM included.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const int null = open("/dev/null", O_RDWR);
  const int error = open(error_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (null < 0 || error < 0 || dup2(null, STDIN_FILENO) < 0 ||
      dup2(stdout_fd >= 0 ? stdout_fd : null, STDOUT_FILENO) < 0 ||
      dup2(error, STDERR_FILENO) < 0) {
    _exit(126);
  }
  execve(argv_pointers[0], argv_pointers.data(), env_pointers.data());
  _exit(127);
}

void EndChild(pid_t pid) {
  // A failed fork's -1 would make kill signal every process it may.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < deadline) {
    // -1 counts as ended too: the child was reaped earlier.
    if (waitpid(pid, nullptr, WNOHANG) != 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

bool ChildEnded(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }

int WaitForChild(pid_t pid, std::chrono::milliseconds limit) {
  if (pid <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EndChild(pid);
  return -1;
}

}  // namespace km::testing
