#include "system/spooler_printer.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
// glibc 2.36's header declares pidfd_open without C linkage.
extern "C" {
#include <sys/pidfd.h>
}
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string_view>

extern char** environ;

namespace km {

namespace {

using Clock = std::chrono::steady_clock;

// How long a spooler that was asked to end may take to clean up.
constexpr std::chrono::milliseconds kGraceToEnd{1000};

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

// The spooler starts in a process group of its own, so that it and whatever
// it starts can be ended together and no signal meant for this program's
// group reaches them; with no signal blocked and SIGPIPE at its default,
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
  if (failed == 0) failed = posix_spawnattr_setpgroup(attributes, 0);
  if (failed == 0) {
    failed = posix_spawnattr_setflags(
        attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  }
  if (failed != 0) posix_spawnattr_destroy(attributes);
  return failed;
}

bool Fail(PrintFailure* failure, PrintFailure::Kind kind, long long number) {
  if (failure) *failure = {kind, static_cast<int>(number)};
  return false;
}

void Tell(SpoolerGroupWatch watch, pid_t group) {
  if (watch != nullptr) watch(group);
}

int WaitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

// Waits until `fd` has one of `events`; false once `deadline` has passed
// first (or the wait itself failed). A signal (a window resize) waits on.
bool WaitUntil(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd entry{fd, events, 0};
    const int ready =
        poll(&entry, 1, static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX)));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// Writes the job into the spooler's input (non-blocking), waiting for room
// until `deadline`. Returns 0, the error number of the write that failed, or
// ETIMEDOUT when the spooler stopped reading.
int WriteJob(int fd, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
    } else if (written == 0) {
      return EIO;
    } else if (errno == EAGAIN) {
      if (!WaitUntil(fd, POLLOUT, deadline)) return ETIMEDOUT;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

// Ends the spooler's process group and reaps the spooler: each member is
// asked to end (SIGTERM, and SIGCONT for one stopped reading the terminal),
// and after a grace for the spooler (`spooler_fd`, its pidfd, or -1 for
// none) told to (SIGKILL). The group outlives its members until the
// spooler is reaped, so the signals never reach anyone else; `watch` is
// told just before.
void EndGroup(pid_t spooler, int spooler_fd, SpoolerGroupWatch watch) {
  (void)kill(-spooler, SIGTERM);
  (void)kill(-spooler, SIGCONT);
  if (spooler_fd >= 0) (void)WaitUntil(spooler_fd, POLLIN, Clock::now() + kGraceToEnd);
  (void)kill(-spooler, SIGKILL);
  Tell(watch, 0);
  (void)WaitFor(spooler);
}

}  // namespace

bool SpoolerPrinter::Print(const std::string& bytes, PrintFailure* failure) {
  const Clock::time_point deadline = Clock::now() + time_limit_;
  int job_pipe[2];
  if (pipe2(job_pipe, O_CLOEXEC) != 0) return Fail(failure, PrintFailure::Kind::kSystem, errno);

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
    return Fail(failure, PrintFailure::Kind::kSystem, prepare_failed);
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
    // No lp on the path at all is the failure an operator can act on.
    if (spawned == ENOENT) return Fail(failure, PrintFailure::Kind::kNoSpooler, 0);
    return Fail(failure, PrintFailure::Kind::kSystem, spawned);
  }

  Tell(watch_, child);
  // The spooler is waited for through its pidfd, which a poll can time; the
  // job goes in without blocking, so that a spooler that stops reading
  // cannot hold this program either. Without them, it has had no job yet.
  const int spooler = pidfd_open(child, 0);
  if (spooler < 0 || fcntl(job_pipe[1], F_SETFL, O_NONBLOCK) != 0) {
    const int failed = errno;
    close(job_pipe[1]);
    EndGroup(child, spooler, watch_);
    if (spooler >= 0) close(spooler);
    return Fail(failure, PrintFailure::Kind::kSystem, failed);
  }
  int write_error = 0;
  {
    BrokenPipeIgnored broken_pipe_ignored;
    write_error = WriteJob(job_pipe[1], bytes, deadline);
  }
  close(job_pipe[1]);
  const bool ended = write_error != ETIMEDOUT && WaitUntil(spooler, POLLIN, deadline);
  if (!ended) EndGroup(child, spooler, watch_);
  close(spooler);
  if (!ended) {
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(time_limit_).count();
    return Fail(failure, PrintFailure::Kind::kTimedOut, seconds);
  }

  Tell(watch_, 0);
  const int status = WaitFor(child);
  if (status < 0) return Fail(failure, PrintFailure::Kind::kSystem, errno);
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    return Fail(failure, PrintFailure::Kind::kExitStatus, WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) return Fail(failure, PrintFailure::Kind::kSignal, WTERMSIG(status));
  if (write_error != 0) return Fail(failure, PrintFailure::Kind::kWriteFailed, write_error);
  return true;
}

}  // namespace km
