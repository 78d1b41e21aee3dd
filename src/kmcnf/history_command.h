#pragma once
// kmcnf history: the changes of one settings file that both programs
// recorded in the system journal (settings/change_record.h), oldest first,
// read back with the time, the user, the program and what changed.

#include <cstdint>
#include <optional>
#include <string>

#include "kmcnf/command_line.h"
#include "kmcnf/invocation.h"
#include "system/journal.h"
#include "system/system_clock.h"

namespace km {

int History(const Invocation& invocation, const Options& options);

// Why the journal could not be read, as history tells it after "cannot read
// the journal: ": the system's own words for sd-journal's error.
std::string JournalFailureText(const JournalReadFailure& failure);

// The moment --since names, in microseconds since the epoch: an ISO date
// (2024-05-01, from its midnight), a date and time (2024-05-01 14:30 or
// 14:30:15, a T in place of the blank), "today" or "yesterday" (their
// midnight), all in local time; `today` is today's date. Nothing for any
// other text. libsystemd does not offer journalctl's own parser.
std::optional<std::int64_t> SinceMoment(const std::string& text, const DateTime& today);

}  // namespace km
