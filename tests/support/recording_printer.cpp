/*
 * Keeps the bytes of accepted jobs in order; a refused job is not kept.
 */
#include "support/recording_printer.h"

namespace km::testing {

bool RecordingPrinter::Print(const std::string& bytes, PrintFailure* failure) {
  if (fail) {
    if (failure) *failure = {PrintFailure::Kind::kExitStatus, 1};
    return false;
  }
  jobs.push_back(bytes);
  return true;
}

}  // namespace km::testing
