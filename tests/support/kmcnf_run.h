#pragma once
// kmcnf run in process on the real disk, as the program runs, for the tests
// of its commands: its status, what it printed, and the files it starts on.

#include <map>
#include <string>
#include <vector>

#include "support/recording_journal.h"
#include "system/journal.h"

namespace km::testing {

struct KmcnfOutcome {
  int status = -1;
  std::string out;
  std::string err;
  std::vector<JournalEntry> recorded;  // what it sent to the journal
};

// Runs kmcnf with `args` in the current folder, `in` as its standard input,
// its journal `journal` (or one of its own).
KmcnfOutcome Kmcnf(const std::vector<std::string>& args, const std::string& in = "",
                   RecordingJournal* journal = nullptr);

// The factory-default settings file with some slots replaced.
std::string DefaultsWith(const std::map<int, std::string>& slots = {});

}  // namespace km::testing
