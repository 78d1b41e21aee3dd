#pragma once
// The journal held in memory: keeps every entry sent, answers as a test says
// a journal would, and reads its own entries back as the system journal
// matches them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/journal.h"

namespace km::testing {

class RecordingJournal : public Journal {
 public:
  JournalSending Send(const JournalEntry& entry) override;
  bool Read(const JournalQuery& query, std::vector<RecordedEntry>& entries,
            JournalReadFailure& failure) override;

  // What every Send answers; only kSent keeps the entry.
  JournalSending answer = JournalSending::kSent;
  // Every entry taken, in order.
  std::vector<JournalEntry> entries;
  // Every query Read was given.
  std::vector<JournalQuery> queries;
  // Each entry taken is written this many microseconds after the one before,
  // from `first_moment` on.
  std::uint64_t first_moment = 1'800'000'000'000'000;
  std::uint64_t step = 1'000'000;
  // Fields every entry read back has beside its own, as the journal adds them.
  JournalEntry trusted = {{"_UID", "1000"}, {"_COMM", "kmcnf"}, {"SYSLOG_IDENTIFIER", "kmcnf"}};
  std::optional<JournalReadFailure> fail_with;  // Read fails, for this

 private:
  std::vector<std::uint64_t> moments_;
};

// The value of the field `name` in `entry` (the first when given twice), or
// nothing.
std::optional<std::string> FieldOf(const JournalEntry& entry, std::string_view name);

}  // namespace km::testing
