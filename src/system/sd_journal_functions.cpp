/*
 * Looks up the sd-journal functions by name in a shared library and keeps the program's table of
 * them, given out complete or not at all.
 */
#include "system/sd_journal_functions.h"

#include <optional>

#include "system/shared_library.h"

namespace km {

std::optional<SdJournalFunctions> LoadSdJournalFunctions(const char* file) {
  SdJournalFunctions functions;
  FunctionTableFiller table(OpenSharedLibrary(file));
  table.Find(&functions.open, "sd_journal_open");
  table.Find(&functions.open_directory, "sd_journal_open_directory");
  table.Find(&functions.close, "sd_journal_close");
  table.Find(&functions.set_data_threshold, "sd_journal_set_data_threshold");
  table.Find(&functions.add_match, "sd_journal_add_match");
  table.Find(&functions.seek_realtime_usec, "sd_journal_seek_realtime_usec");
  table.Find(&functions.next, "sd_journal_next");
  table.Find(&functions.get_realtime_usec, "sd_journal_get_realtime_usec");
  table.Find(&functions.restart_data, "sd_journal_restart_data");
  table.Find(&functions.enumerate_data, "sd_journal_enumerate_data");
  if (!table.Complete()) return std::nullopt;
  return functions;
}

const SdJournalFunctions* SdJournal() {
  // The first call's result is kept even when it is a failure, so a library that was missing then
  // is not tried again. Later calls return the same address, valid until static objects are
  // destroyed at exit.
  static const std::optional<SdJournalFunctions> kLoaded = LoadSdJournalFunctions(kLibsystemd);
  return kLoaded ? &*kLoaded : nullptr;
}

}  // namespace km
