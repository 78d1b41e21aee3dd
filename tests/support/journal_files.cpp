#include "support/journal_files.h"

#include <string>

#include "support/child_process.h"
#include "support/temp_folder.h"
#include "system/system_journal.h"

namespace km::testing {

::testing::AssertionResult WriteJournalFile(const std::filesystem::path& file,
                                            const std::vector<ExportedEntry>& entries) {
  // The export format's fields are the native protocol's, each entry ended
  // by an empty line.
  std::string text;
  for (const ExportedEntry& entry : entries) {
    JournalEntry whole = {{"__REALTIME_TIMESTAMP", std::to_string(entry.microseconds)},
                          // One boot for every file: the journal orders its
                          // entries by this clock, so it runs with the other.
                          {"__MONOTONIC_TIMESTAMP", std::to_string(entry.microseconds)},
                          {"_BOOT_ID", "0123456789abcdef0123456789abcdef"}};
    whole.insert(whole.end(), entry.fields.begin(), entry.fields.end());
    text += NativeJournalDatagram(whole) + "\n";
  }
  const std::filesystem::path exported = file.string() + ".export";
  const std::filesystem::path errors = file.string() + ".errors";
  WriteBytes(exported, text);
  const int status = WaitForChild(
      StartChild({kJournalRemote, "--output=" + file.string(), exported.string()}, {}, -1, errors),
      std::chrono::seconds(30));
  const std::string said = ReadBytes(errors);
  std::filesystem::remove(exported);
  std::filesystem::remove(errors);
  if (status != 0) {
    return ::testing::AssertionFailure()
           << kJournalRemote << " exited with " << status << ": " << said;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace km::testing
