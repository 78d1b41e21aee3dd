#pragma once
// Starting the main invoicing program in place of this one.

#include <string>

namespace km {

class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;
  // Replaces this process with the main program. The real launcher returns
  // only when that failed (false, with a short upper-case reason such as
  // "NOT FOUND"); a stand-in returns true to say the main program took over.
  virtual bool Replace(std::string* error) = 0;
};

}  // namespace km
