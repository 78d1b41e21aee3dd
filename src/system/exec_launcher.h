#pragma once
// The hand-over to the main program: "./KM" takes this process's place.

#include "system/program_launcher.h"

namespace km {

class ExecLauncher : public ProgramLauncher {
 public:
  // Executes "./KM" by that path (no PATH search, no shell) with no
  // arguments; the caller has released the terminal. Run as root, only when
  // KM, every link on the way to it and the folders they are in (this one
  // first) belong to root and may be written by no one else, as sudo judges
  // a secure path; otherwise kOthersCanChange. Returns only on failure:
  // kOthersCanChange, or the error number of the check or of execv (ENOENT
  // where there is no KM, EACCES where it may not be executed).
  bool Replace(LaunchFailure* failure) override;
};

}  // namespace km
