#pragma once
// The printer as the system print spooler: each listing becomes one raw job.

#include <sys/types.h>

#include <chrono>
#include <string>

#include "system/printer.h"

namespace km {

// How long a job may take. A working lp hands a listing (4 KB) over in a few
// milliseconds, 30 ms with twenty at once; one whose scheduler does not
// answer waits two minutes before it gives up, with the operator's edits
// held up behind it.
inline constexpr std::chrono::milliseconds kSpoolerTimeLimit{30'000};

// Told the spooler's process group while it runs, and 0 before it is
// reaped, so that the program's fatal signals can end that group with the
// program and no spooler outlives it.
using SpoolerGroupWatch = void (*)(pid_t group);

class SpoolerPrinter : public Printer {
 public:
  explicit SpoolerPrinter(std::chrono::milliseconds time_limit = kSpoolerTimeLimit,
                          SpoolerGroupWatch watch = nullptr)
      : time_limit_(time_limit), watch_(watch) {}

  // Runs `lp -s -o raw` (found on PATH, started without a shell, in a
  // process group of its own) with the bytes on its standard input and its
  // output sent to /dev/null, and waits for it up to the time limit. Fails
  // with kNoSpooler when there is no lp, kExitStatus when it exits with
  // another status than 0, and kTimedOut (the limit in whole seconds) when
  // it has not finished within the limit: its whole process group is then
  // ended.
  bool Print(const std::string& bytes, PrintFailure* failure) override;

 private:
  std::chrono::milliseconds time_limit_;
  SpoolerGroupWatch watch_;
};

}  // namespace km
