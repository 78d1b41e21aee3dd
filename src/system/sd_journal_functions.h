#pragma once
// The sd-journal functions that kmcnf calls to read the journal back, taken
// from libsystemd when it first reads rather than linked
// (shared_library.h says why).

#include <systemd/sd-journal.h>

#include <optional>

namespace km {

struct SdJournalFunctions {
  decltype(&::sd_journal_open) open = nullptr;
  decltype(&::sd_journal_open_directory) open_directory = nullptr;
  decltype(&::sd_journal_close) close = nullptr;
  decltype(&::sd_journal_set_data_threshold) set_data_threshold = nullptr;
  decltype(&::sd_journal_add_match) add_match = nullptr;
  decltype(&::sd_journal_seek_realtime_usec) seek_realtime_usec = nullptr;
  decltype(&::sd_journal_next) next = nullptr;
  decltype(&::sd_journal_get_realtime_usec) get_realtime_usec = nullptr;
  decltype(&::sd_journal_restart_data) restart_data = nullptr;
  decltype(&::sd_journal_enumerate_data) enumerate_data = nullptr;
};

// The functions from the library `file`; nothing when it cannot be loaded or
// lacks one of them.
std::optional<SdJournalFunctions> LoadSdJournalFunctions(const char* file);

// The program's own, from libsystemd, loaded on the first call and kept:
// null when there is no usable libsystemd, which is no journal to read.
const SdJournalFunctions* SdJournal();

}  // namespace km
