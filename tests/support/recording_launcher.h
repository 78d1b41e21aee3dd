#pragma once
// A launcher that counts the hand-overs to the main program instead of
// making them, or fails them as a test says.

#include <optional>

#include "system/program_launcher.h"

namespace km::testing {

class RecordingLauncher : public ProgramLauncher {
 public:
  bool Replace(LaunchFailure* failure) override;
  int calls = 0;
  std::optional<LaunchFailure> fail_with;  // the hand-over fails, for this
};

}  // namespace km::testing
