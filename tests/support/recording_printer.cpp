#include "support/recording_printer.h"

namespace km::testing {

bool RecordingPrinter::Print(const std::string& bytes, std::string* error) {
  if (fail) {
    if (error) *error = "PRINTER NOT READY";
    return false;
  }
  jobs.push_back(bytes);
  return true;
}

}  // namespace km::testing
