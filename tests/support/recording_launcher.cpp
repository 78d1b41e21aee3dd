#include "support/recording_launcher.h"

namespace km::testing {

bool RecordingLauncher::Replace(std::string* error) {
  ++calls;
  if (fail_with.empty()) return true;
  if (error) *error = fail_with;
  return false;
}

}  // namespace km::testing
