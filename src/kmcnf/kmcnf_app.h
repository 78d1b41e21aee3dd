#pragma once
// kmcnf: reads, checks and changes the settings file KM.CNF from scripts,
// by the same rules as kmconfig's screens and without ever losing a file.

#include <iosfwd>
#include <string>
#include <vector>

#include "kmcnf/settings_files.h"

namespace km {

// Exit statuses.
inline constexpr int kKmcnfDone = 0;
inline constexpr int kKmcnfFailed = 1;   // refused, unreadable, held, problems found, files differ
inline constexpr int kKmcnfUsage = 2;    // a malformed command line
inline constexpr int kKmcnfChanged = 3;  // with --exit-code: something changed (or would)

// Runs kmcnf on `args` (the arguments after the program's name) and returns
// its exit status.
int RunKmcnf(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err, SettingsFiles& files);

}  // namespace km
