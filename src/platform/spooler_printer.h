#pragma once
// The printer as the system print spooler: each listing becomes one raw job.

#include <chrono>
#include <string>

#include "platform/printer.h"

namespace km {

// How long a job may take. A working lp hands a listing (4 KB) over in a few
// milliseconds, 30 ms with twenty at once; one whose scheduler does not
// answer waits two minutes before it gives up, with the operator's edits
// held up behind it.
inline constexpr std::chrono::milliseconds kSpoolerTimeLimit{30'000};

class SpoolerPrinter : public Printer {
 public:
  explicit SpoolerPrinter(std::chrono::milliseconds time_limit = kSpoolerTimeLimit)
      : time_limit_(time_limit) {}

  // Runs `lp -s -o raw` (found on PATH, started without a shell, in a
  // process group of its own) with the bytes on its standard input and its
  // output sent to /dev/null, and waits for it up to the time limit. Fails
  // with "NO SPOOLER (lp) FOUND" when there is no lp, "SPOOLER FAILED
  // (STATUS n)" when it exits with status n, and "SPOOLER TIMED OUT (n S)"
  // when it has not finished within the limit: its whole process group is
  // then ended.
  bool Print(const std::string& bytes, std::string* error) override;

 private:
  std::chrono::milliseconds time_limit_;
};

}  // namespace km
