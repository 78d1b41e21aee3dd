#pragma once
// A printer that keeps every job it is given, or refuses them all.

#include <string>
#include <vector>

#include "system/printer.h"

namespace km::testing {

class RecordingPrinter : public Printer {
 public:
  bool Print(const std::string& bytes, PrintFailure* failure) override;
  std::vector<std::string> jobs;
  bool fail = false;  // answer every job with a failure: the spooler's exit status 1
};

}  // namespace km::testing
