#include "platform/spooler_printer.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/error_text.h"
#include "platform/write_all.h"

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
    changed_ = sigaction(SIGPIPE, &ignore, &previous_) == 0;
  }
  ~BrokenPipeIgnored() {
    if (changed_) sigaction(SIGPIPE, &previous_, nullptr);
  }
  BrokenPipeIgnored(const BrokenPipeIgnored&) = delete;
  BrokenPipeIgnored& operator=(const BrokenPipeIgnored&) = delete;

 private:
  struct sigaction previous_ {};
  bool changed_ = false;
};

// The spooler's standard input from the job pipe; its output, which must
// never reach the screen, into /dev/null. Returns 0 or the error number.
int PrepareFileActions(posix_spawn_file_actions_t* actions, int job_input) {
  int failed = posix_spawn_file_actions_init(actions);
  if (failed != 0) return failed;
  failed = posix_spawn_file_actions_adddup2(actions, job_input, STDIN_FILENO);
  if (failed == 0) {
    failed = posix_spawn_file_actions_addopen(actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  if (failed == 0) failed = posix_spawn_file_actions_adddup2(actions, STDOUT_FILENO, STDERR_FILENO);
  if (failed != 0) posix_spawn_file_actions_destroy(actions);
  return failed;
}

// The spooler starts with no signal blocked and SIGPIPE at its default,
// whatever this program holds off or ignores at the moment. Returns 0 or the
// error number.
int PrepareAttributes(posix_spawnattr_t* attributes) {
  int failed = posix_spawnattr_init(attributes);
  if (failed != 0) return failed;
  sigset_t none;
  sigemptyset(&none);
  failed = posix_spawnattr_setsigmask(attributes, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  if (failed == 0) failed = posix_spawnattr_setsigdefault(attributes, &defaults);
  if (failed == 0) {
    failed = posix_spawnattr_setflags(attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  if (failed != 0) posix_spawnattr_destroy(attributes);
  return failed;
}

// No lp on the path at all is the failure an operator can act on.
constexpr ErrorWording kSpawnWordings[] = {{ENOENT, "NO SPOOLER (lp) FOUND"}};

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
    if (error) *error = ErrorText(errno);
    return false;
  }

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  int prepare_failed = PrepareFileActions(&actions, job_pipe[0]);
  if (prepare_failed == 0) {
    prepare_failed = PrepareAttributes(&attributes);
    if (prepare_failed != 0) posix_spawn_file_actions_destroy(&actions);
  }
  if (prepare_failed != 0) {
    close(job_pipe[0]);
    close(job_pipe[1]);
    if (error) *error = ErrorText(prepare_failed);
    return false;
  }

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
    if (error) *error = ErrorText(spawned, kSpawnWordings);
    return false;
  }

  int write_error = 0;
  {
    BrokenPipeIgnored broken_pipe_ignored;
    write_error = WriteAll(job_pipe[1], bytes.data(), bytes.size());
  }
  close(job_pipe[1]);

  const int status = WaitFor(child);
  if (status < 0) {
    if (error) *error = ErrorText(errno);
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
    if (error) *error = "SPOOLER FAILED (" + ErrorText(write_error) + ")";
    return false;
  }
  return true;
}

}  // namespace km
