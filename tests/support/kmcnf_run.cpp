/*
 * Runs the kmcnf commands inside the test process: Kmcnf puts string streams in place of the
 * standard ones, calls RunKmcnf on the real disk and gathers what came out, while DefaultsWith
 * writes the text of a settings file to start from.
 */
#include "support/kmcnf_run.h"

#include <memory>
#include <sstream>

#include "kmcnf/command_line.h"
#include "kmcnf/settings_files.h"
#include "settings/settings_table.h"
#include "settings/settings_text.h"
#include "system/folder_lock.h"
#include "system/posix_file_system.h"

namespace km::testing {

KmcnfOutcome Kmcnf(const std::vector<std::string>& args, const std::string& in,
                   RecordingJournal* journal) {
  const auto folders = std::make_shared<OpenFolders>();
  PosixFileSystem file_system(folders);
  FolderLock lock(folders);
  SettingsFiles files(file_system, lock);
  RecordingJournal own;
  RecordingJournal& used = journal != nullptr ? *journal : own;
  // A journal handed in may hold entries of earlier runs. With 2 entries before and 3 after, only
  // the third goes into `recorded`.
  const size_t before = used.entries.size();
  std::istringstream input(in);
  std::ostringstream out;
  std::ostringstream err;
  KmcnfOutcome outcome;
  outcome.status = RunKmcnf(args, input, out, err, files, used);
  outcome.out = out.str();
  outcome.err = err.str();
  outcome.recorded.assign(used.entries.begin() + static_cast<std::ptrdiff_t>(before),
                          used.entries.end());
  return outcome;
}

std::string DefaultsWith(const std::map<int, std::string>& slots) {
  SettingsTable table;
  ApplyFactoryDefaults(table);
  // Written after the defaults, so that the given values win.
  for (const auto& [slot, value] : slots) table[slot] = value;
  return FormatSettings(table);
}

}  // namespace km::testing
