#pragma once
// A printer that keeps every job it is given, or refuses them all.

#include <string>
#include <vector>

#include "platform/printer.h"

namespace km::testing {

class RecordingPrinter : public Printer {
 public:
  bool Print(const std::string& bytes, std::string* error) override;
  std::vector<std::string> jobs;
  bool fail = false;  // answer every job with an error
};

}  // namespace km::testing
