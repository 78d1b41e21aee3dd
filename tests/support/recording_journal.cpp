/*
 * Keeps sent entries in memory and answers queries from them. Send gives each entry it takes a
 * made-up time, and Read joins that time, the `trusted` fields and the entry's own into one record
 * before matching it.
 */
#include "support/recording_journal.h"

#include <algorithm>

namespace km::testing {

JournalSending RecordingJournal::Send(const JournalEntry& entry) {
  if (answer != JournalSending::kSent) return answer;
  // Worked out before the entry is added: the first gets first_moment, the third first_moment + 2
  // * step. Read pairs both lists by index, so they must grow together.
  moments_.push_back(first_moment + step * entries.size());
  entries.push_back(entry);
  return answer;
}

bool RecordingJournal::Read(const JournalQuery& query, std::vector<RecordedEntry>& found,
                            JournalReadFailure& failure) {
  // Noted before the failure check, so failed reads are listed too.
  queries.push_back(query);
  found.clear();
  if (fail_with) {
    failure = *fail_with;
    return false;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    RecordedEntry entry;
    entry.microseconds = moments_[i];
    for (const JournalField& field : trusted) entry.fields.emplace(field.name, field.value);
    for (const JournalField& field : entries[i]) entry.fields.emplace(field.name, field.value);
    // Each field the query names must be present with one of its listed values; a query without
    // matches takes every entry.
    const bool matches =
        std::all_of(query.matches.begin(), query.matches.end(), [&](const auto& m) {
          const auto field = entry.fields.find(m.first);
          return field != entry.fields.end() &&
                 std::find(m.second.begin(), m.second.end(), field->second) != m.second.end();
        });
    if (matches && entry.microseconds >= query.since_microseconds) found.push_back(entry);
  }
  return true;
}

std::optional<std::string> FieldOf(const JournalEntry& entry, std::string_view name) {
  for (const JournalField& field : entry) {
    if (field.name == name) return field.value;
  }
  return std::nullopt;
}

}  // namespace km::testing
