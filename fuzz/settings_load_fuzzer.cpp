// Feeds arbitrary bytes to the settings file reader, first as text and then
// as "KM.CNF" on disk, and aborts when a loaded table could not be written
// back as the file the main program expects; then to kmcnf's reading and
// check, which must agree with the loader.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "kmcnf/settings_document.h"
#include "settings/settings_file.h"
#include "settings/settings_table.h"
#include "settings/settings_text.h"
#include "settings/slot_rules.h"
#include "support/temp_folder.h"
#include "system/posix_file_system.h"

namespace {

using km::SettingsTable;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "settings_load_fuzzer: %s\n", what);
  std::abort();
}

void Check(bool holds, const char* what) {
  if (!holds) Fail(what);
}

bool SameTable(const SettingsTable& a, const SettingsTable& b) {
  for (int slot = 1; slot <= km::kSlotCount; ++slot) {
    if (a[slot] != b[slot]) return false;
  }
  return true;
}

// A sentinel table, so that a parse which claims to leave the table alone
// can be caught changing it.
SettingsTable Sentinel() {
  SettingsTable table;
  for (int slot = 1; slot <= km::kSlotCount; ++slot)
    table[slot] = "sentinel " + std::to_string(slot);
  return table;
}

SettingsTable Defaults() {
  SettingsTable table;
  km::ApplyFactoryDefaults(table);
  return table;
}

// The file a loaded table turns into: kSettingsLineCount CR LF lines, the
// signature first, each slot on exactly one line, and read back to the same
// table.
void CheckWritesBackWhole(const SettingsTable& table) {
  for (int slot = 1; slot <= km::kSlotCount; ++slot) {
    Check(table[slot].find_first_of("\r\n") == std::string::npos, "a slot holds CR or LF");
    Check(km::TrimBlanks(table[slot]) == table[slot], "a loaded slot keeps outer blanks");
  }
  const std::string bytes = km::FormatSettings(table);
  Check(bytes.starts_with(std::string(km::kSignature) + "\r\n"),
        "file does not start with the signature");
  int line_ends = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      Check(i > 0 && bytes[i - 1] == '\r', "LF without CR");
      ++line_ends;
    } else if (bytes[i] == '\r') {
      Check(i + 1 < bytes.size() && bytes[i + 1] == '\n', "CR without LF");
    }
  }
  Check(line_ends == km::kSettingsLineCount, "file is not one line a slot and the signature");
  Check(bytes.ends_with("\r\n"), "last line not ended by CR LF");

  SettingsTable again = Sentinel();
  int missing = -1;
  Check(km::ParseSettings(bytes, again, missing), "written file is refused");
  Check(missing == 0, "written file lacks values");
  Check(SameTable(again, table), "written file reads back differently");
}

// Parsing the bytes as text: either refused with the table untouched, or a
// table that writes back whole.
bool ParseChecked(std::string_view bytes, SettingsTable& parsed, int& missing) {
  parsed = Sentinel();
  missing = -1;
  const bool accepted = km::ParseSettings(bytes, parsed, missing);
  if (!accepted) {
    Check(SameTable(parsed, Sentinel()), "refused file changed the table");
    return false;
  }
  Check(missing >= 0 && missing <= km::kSlotCount, "missing count out of range");
  CheckWritesBackWhole(parsed);
  return true;
}

// The same bytes as "KM.CNF" in the current folder: loading gives the parsed
// table, or the factory defaults and a new file when the bytes were refused.
void LoadChecked(const std::string& bytes, bool accepted, const SettingsTable& parsed,
                 int missing) {
  km::testing::WriteBytes(std::string(km::kSettingsFileName), bytes);
  SettingsTable table = Sentinel();
  km::LoadReport report;
  km::PosixFileSystem files;
  km::LoadOrCreateSettings(files, table, report);
  Check(report.error.empty(), "loading a regular file failed");
  const std::string on_disk = km::testing::ReadBytes(std::string(km::kSettingsFileName));
  if (accepted) {
    Check(!report.created, "accepted file was replaced");
    Check(report.missing_values == missing, "load and parse count missing values differently");
    Check(SameTable(table, parsed), "load and parse disagree");
    Check(on_disk == bytes, "loading changed an accepted file");
  } else {
    Check(report.created, "refused file was kept");
    Check(SameTable(table, Defaults()), "refused file did not give the factory defaults");
    Check(on_disk == km::FormatSettings(Defaults()), "refused file not replaced by the defaults");
  }
}

// kmcnf's view of the bytes: the same values as the loader's, a rewrite that
// is a well-formed file, and a check that finds nothing only in a file that
// a rewrite leaves byte for byte as it is, but for the signature's blanks,
// and whose every value set takes.
void DocumentChecked(std::string_view bytes, bool accepted, const SettingsTable& parsed) {
  const std::vector<km::FileProblem> problems = km::CheckSettingsFile(bytes);
  for (const km::FileProblem& problem : problems) {
    Check(problem.line >= 0 && problem.slot >= 0 && problem.slot <= km::kSlotCount,
          "a problem out of range");
    Check(!problem.text.empty(), "a problem without words");
  }
  const km::SettingsDocument document = km::ReadSettingsDocument(bytes);
  Check(document.signed_right == accepted, "kmcnf and the loader disagree on the signature");
  if (!accepted) {
    Check(!problems.empty(), "a file without the signature passes the check");
    return;
  }
  Check(SameTable(document.values, parsed), "kmcnf and the loader load different values");
  const std::string rewritten = km::DocumentBytes(document);
  for (const km::FileProblem& problem : km::CheckSettingsFile(rewritten)) {
    Check(problem.slot != 0, "a rewrite is not a well-formed file");
  }
  // The signature line may stand between blanks; every other line is kept.
  // And what the check passes, set takes again as it stands.
  if (problems.empty()) {
    Check(rewritten.substr(rewritten.find('\n')) == bytes.substr(bytes.find('\n')),
          "a clean file's settings are not kept byte for byte");
    for (int slot = 1; slot <= km::kSlotCount; ++slot) {
      Check(km::TakeValue(slot, document.values[slot]).taken,
            "a value the check passes is refused by set");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One folder for the whole process, removed at exit.
  static km::testing::TempFolder folder;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  SettingsTable parsed;
  int missing = 0;
  const bool accepted = ParseChecked(bytes, parsed, missing);
  DocumentChecked(bytes, accepted, parsed);
  LoadChecked(bytes, accepted, parsed, missing);
  return 0;
}
