#pragma once
// kmcnf's command line: its options, the table of its commands, its usage
// errors in kmcnf's own words, and the run that parses it and calls the
// command (the reading ones in reading_commands.h, the changes in
// change_commands.h).

#include <iosfwd>
#include <string>
#include <vector>

#include "kmcnf/invocation.h"
#include "kmcnf/settings_files.h"

namespace km {

// The command line's options and arguments beside -f and --raw.
struct Options {
  bool json = false;
  bool dry_run = false;
  bool force = false;
  bool create = false;
  bool backup = false;  // --backup: the old file kept beside the new one
  bool exit_code = false;
  bool non_default = false;
  double wait_seconds = 0;
  std::string reason;  // --reason: recorded with each change in the journal
  // history's: the settings to list, where to start, and a folder of
  // journal files to read instead of this machine's journal.
  std::vector<std::string> names;
  std::string since;
  std::string journal_directory;
  // The arguments of get, set, import and diff. Lists, so that a missing one
  // is told in kmcnf's words rather than CLI11's.
  std::vector<std::string> setting;
  std::vector<std::string> pairs;
  std::vector<std::string> input;
  std::vector<std::string> other;
};

// Tells a malformed command line, and how kmcnf is called, on standard
// error; returns kKmcnfUsage.
int UsageError(const Invocation& invocation, const std::string& message);

// Runs kmcnf on `args` (the arguments after the program's name) and returns
// its exit status. The changes it saves are recorded in `journal`.
int RunKmcnf(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err, SettingsFiles& files, Journal& journal);

}  // namespace km
