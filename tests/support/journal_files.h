#pragma once
// Journal files a test makes for kmcnf to read: entries in the journal's
// export format, written into a journal file by systemd-journal-remote (of
// Debian's systemd-journal-remote, which installs it off the PATH).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "system/journal.h"

namespace km::testing {

inline constexpr char kJournalRemote[] = "/lib/systemd/systemd-journal-remote";

struct ExportedEntry {
  std::uint64_t microseconds = 0;  // when it was written, since the epoch
  JournalEntry fields;             // beside the time and the boot
};

// Writes `entries` as the journal file `file`, whose name must end in
// ".journal" (journal-remote takes no other).
::testing::AssertionResult WriteJournalFile(const std::filesystem::path& file,
                                            const std::vector<ExportedEntry>& entries);

}  // namespace km::testing
