/*
 * Counts each hand-over asked for, failed ones included, and launches nothing.
 */
#include "support/recording_launcher.h"

namespace km::testing {

bool RecordingLauncher::Replace(LaunchFailure* failure) {
  ++calls;
  if (!fail_with) return true;
  if (failure) *failure = *fail_with;
  return false;
}

}  // namespace km::testing
