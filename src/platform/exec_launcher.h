#pragma once
// The hand-over to the main program: "./KM" takes this process's place.

#include <string>

#include "platform/program_launcher.h"

namespace km {

class ExecLauncher : public ProgramLauncher {
 public:
  // Executes "./KM" by that path (no PATH search, no shell) with no
  // arguments; the caller has released the terminal. Run as root, only when
  // KM, every link on the way to it and the folders they are in (this one
  // first) belong to root and may be written by no one else, as sudo judges
  // a secure path; otherwise kNotRootsAlone. Returns only on failure: "NOT
  // FOUND", "NOT EXECUTABLE", kNotRootsAlone or the system's reason in upper
  // case.
  bool Replace(std::string* error) override;

  // Why root did not start KM.
  static constexpr const char* kNotRootsAlone = "OTHERS CAN CHANGE IT";
};

}  // namespace km
