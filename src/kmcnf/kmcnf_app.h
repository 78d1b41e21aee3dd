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
inline constexpr int kKmcnfFailed = 1;  // refused, unreadable, locked, problems found, files differ
inline constexpr int kKmcnfUsage = 2;   // unknown command, option or setting; a missing argument

// Runs kmcnf on `args` (the arguments after the program's name) and returns
// its exit status.
int RunKmcnf(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err, SettingsFiles& files);

}  // namespace km
