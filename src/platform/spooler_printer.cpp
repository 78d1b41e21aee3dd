#include "platform/spooler_printer.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/error_text.h"

extern char** environ;

namespace km {

namespace {

// SIGPIPE ignored for the lifetime of the object: a spooler that quits early
// must turn the write into an error, not end this program.
class BrokenPipeIgnored {
 public:
  BrokenPipeIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous_);
  }
  ~BrokenPipeIgnored() { sigaction(SIGPIPE, &previous_, nullptr); }
  BrokenPipeIgnored(const BrokenPipeIgnored&) = delete;
  BrokenPipeIgnored& operator=(const BrokenPipeIgnored&) = delete;

 private:
  struct sigaction previous_ {};
};

// Returns 0, or the errno of the failed write.
int WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(written);
  }
  return 0;
}

int WaitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

bool SpoolerPrinter::Print(const std::string& bytes, std::string* error) {
  int job_pipe[2];
  if (pipe2(job_pipe, O_CLOEXEC) != 0) {
    if (error) *error = UpperCaseErrorText(errno);
    return false;
  }

  // The spooler's output must never reach the screen.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, job_pipe[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);

  // The spooler starts with no signal blocked and SIGPIPE at its default,
  // whatever this program holds off or ignores at the moment.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  char program[] = "lp";
  char silent[] = "-s";
  char option[] = "-o";
  char raw[] = "raw";
  char* arguments[] = {program, silent, option, raw, nullptr};
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, program, &actions, &attributes, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(job_pipe[0]);
  if (spawned != 0) {
    close(job_pipe[1]);
    if (error) *error = spawned == ENOENT ? "NO SPOOLER (lp) FOUND" : UpperCaseErrorText(spawned);
    return false;
  }

  int write_error = 0;
  {
    BrokenPipeIgnored broken_pipe_ignored;
    write_error = WriteAll(job_pipe[1], bytes);
  }
  close(job_pipe[1]);

  const int status = WaitFor(child);
  if (status < 0) {
    if (error) *error = UpperCaseErrorText(errno);
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    if (error) *error = "SPOOLER FAILED (STATUS " + std::to_string(WEXITSTATUS(status)) + ")";
    return false;
  }
  if (WIFSIGNALED(status)) {
    if (error) *error = "SPOOLER FAILED (SIGNAL " + std::to_string(WTERMSIG(status)) + ")";
    return false;
  }
  if (write_error != 0) {
    if (error) *error = "SPOOLER FAILED (" + UpperCaseErrorText(write_error) + ")";
    return false;
  }
  return true;
}

}  // namespace km
