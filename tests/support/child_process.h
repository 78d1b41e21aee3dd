#pragma once
// Helper programs a test starts beside the program under test (a bus, a
// stand-in service): started without a shell, ended with the test, and
// never outliving the test process.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace km::testing {

// Starts `argv` (argv[0] an absolute path) with exactly `env`, standard
// input from /dev/null, standard output to `stdout_fd` (-1: /dev/null) and
// standard error appended to `stderr_file`. The child gets SIGTERM if the
// test process dies. Returns its pid, or -1.
pid_t StartChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 int stdout_fd, const std::filesystem::path& stderr_file);

// SIGTERM to the child, then waits for it; SIGKILL when it has not ended
// within two seconds.
void EndChild(pid_t pid);

// Whether the child has ended (it is reaped then).
bool ChildEnded(pid_t pid);

// Waits for the child to end by itself, up to `limit`, and gives its exit
// status; -1 when it was killed or had to be ended (EndChild) after `limit`.
int WaitForChild(pid_t pid, std::chrono::milliseconds limit);

}  // namespace km::testing
