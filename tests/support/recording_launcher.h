#pragma once
// A launcher that counts the hand-overs to the main program instead of
// making them, or fails them as a test says.

#include <string>

#include "platform/program_launcher.h"

namespace km::testing {

class RecordingLauncher : public ProgramLauncher {
 public:
  bool Replace(std::string* error) override;
  int calls = 0;
  std::string fail_with;  // non-empty: the hand-over fails with this reason
};

}  // namespace km::testing
