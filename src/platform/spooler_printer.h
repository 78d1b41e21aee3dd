#pragma once
// The printer as the system print spooler: each listing becomes one raw job.

#include <string>

#include "platform/printer.h"

namespace km {

class SpoolerPrinter : public Printer {
 public:
  // Runs `lp -s -o raw` (found on PATH, started without a shell) with the
  // bytes on its standard input and its output sent to /dev/null, and waits
  // for it. Fails with "NO SPOOLER (lp) FOUND" when there is no lp and
  // "SPOOLER FAILED (STATUS n)" when it exits with status n.
  bool Print(const std::string& bytes, std::string* error) override;
};

}  // namespace km
