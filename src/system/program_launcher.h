#pragma once
// Starting the main invoicing program in place of this one.

namespace km {

// Why the main program did not start, for the caller to word.
struct LaunchFailure {
  enum class Kind {
    kSystem,  // a system call failed: `error_number` says why (ENOENT: no KM)
    // Run as root, KM or a folder or link on the way to it is one that
    // someone other than root can change.
    kOthersCanChange,
  };
  Kind kind = Kind::kSystem;
  int error_number = 0;  // kSystem
};

class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;
  // Replaces this process with the main program. The real launcher returns
  // only when that failed (false, with `failure` filled); a stand-in returns
  // true to say the main program took over.
  virtual bool Replace(LaunchFailure* failure) = 0;
};

}  // namespace km
