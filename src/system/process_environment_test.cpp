#include "system/process_environment.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <langinfo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace km {
namespace {

// Runs `check` in a child process, so that what it changes of its standard
// streams and its locale stays there; returns its exit status (-1 when the
// child did not end by itself).
int InChild(const std::function<int()>& check) {
  const pid_t child = fork();
  if (child == 0) _exit(check());
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The other end of a new pseudo-terminal, open; -1 when there is none.
int OpenTerminal() {
  const int controller = posix_openpt(O_RDWR | O_NOCTTY);
  if (controller < 0 || grantpt(controller) != 0 || unlockpt(controller) != 0) return -1;
  const char* name = ptsname(controller);
  return name == nullptr ? -1 : open(name, O_RDWR | O_NOCTTY);
}

TEST(ProcessEnvironment, StandardStreamsAreTerminalsOnlyWhenBothAre) {
  const struct {
    const char* name;
    bool input_terminal;
    bool output_terminal;
    bool expected;
  } cases[] = {
      {"both terminals", true, true, true},
      {"input from a file", false, true, false},
      {"output to a file", true, false, false},
      {"neither", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int status = InChild([&] {
      const int terminal = OpenTerminal();
      const int null = open("/dev/null", O_RDWR);
      if (terminal < 0 || null < 0) return 2;
      if (dup2(c.input_terminal ? terminal : null, STDIN_FILENO) < 0) return 2;
      if (dup2(c.output_terminal ? terminal : null, STDOUT_FILENO) < 0) return 2;
      return StandardStreamsAreTerminals() ? 1 : 0;
    });
    EXPECT_EQ(status, c.expected ? 1 : 0);
  }
}

TEST(ProcessEnvironment, TheLocaleComesFromTheEnvironment) {
  const struct {
    const char* lc_all;
    const char* codeset;
  } cases[] = {{"C.UTF-8", "UTF-8"}, {"C", "ANSI_X3.4-1968"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lc_all);
    const int status = InChild([&] {
      if (setenv("LC_ALL", c.lc_all, 1) != 0) return 2;
      UseTheEnvironmentsLocale();
      return std::strcmp(nl_langinfo(CODESET), c.codeset) == 0 ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
  }
}

}  // namespace
}  // namespace km
