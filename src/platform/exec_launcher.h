#pragma once
// The hand-over to the main program: "./KM" takes this process's place.

#include <string>

#include "platform/program_launcher.h"

namespace km {

class ExecLauncher : public ProgramLauncher {
 public:
  // Executes "./KM" by that path (no PATH search, no shell) with no
  // arguments; the caller has released the terminal. Returns only on
  // failure: "NOT FOUND", "NOT EXECUTABLE" or the system's reason in upper
  // case.
  bool Replace(std::string* error) override;
};

}  // namespace km
