/*
 * Checks the journal entries a ChangeRecorder sends, field by field, and the message catalog that
 * explains them. Each recorder test hands a fresh RecordingJournal to the recorder, calls its
 * methods and compares the entries the journal then holds. The ids come from the table
 * RecordKinds() gives, both for the expected entries and for the catalog. The last test runs cmake
 * and journalctl as child processes, so it needs a build folder that can be installed and
 * /usr/bin/journalctl.
 */
#include "settings/change_record.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "support/child_process.h"
#include "support/recording_journal.h"
#include "support/temp_folder.h"

namespace km {
namespace {

using testing::FieldOf;
using testing::RecordingJournal;

// The folder part counts too: the erased cases expect the data file's path to be built from it,
// /srv/kova/CUSTOMER.DTA.
constexpr char kFile[] = "/srv/kova/KM.CNF";

TEST(ChangeRecord, OneEntryForEachSettingChanged) {
  RecordingJournal journal;
  ChangeRecorder recorder(journal, {kFile, ""});
  recorder.SettingsChanged({{slot::kTaxRate, ".05", ".07"}, {slot::Heading(1), "ACME", ""}});
  ASSERT_EQ(journal.entries.size(), 2U);
  // KM_CHANGES counts the settings of the whole save, so it is 2 in an entry that tells of one
  // setting. As the whole entry is compared, this also shows that an empty reason adds no
  // KM_REASON.
  const JournalEntry expected = {
      {"MESSAGE_ID", "806e406d19f2409da5c074da29ee04f9"},
      {"MESSAGE", "tax-rate changed from .05 to .07 in /srv/kova/KM.CNF"},
      {"PRIORITY", "5"},
      {"KM_FILE", kFile},
      {"KM_CHANGES", "2"},
      {"KM_SETTING", "tax-rate"},
      {"KM_SLOT", "44"},
      {"KM_OLD_VALUE", ".05"},
      {"KM_NEW_VALUE", ".07"},
  };
  EXPECT_EQ(journal.entries[0], expected);
  // Without the quotes an empty value would leave a gap in the sentence, so the message shows it
  // as a pair of them.
  EXPECT_EQ(FieldOf(journal.entries[1], "MESSAGE"),
            "heading-1 changed from ACME to \"\" in /srv/kova/KM.CNF");
  EXPECT_EQ(FieldOf(journal.entries[1], "KM_SLOT"), "32");

  // Emptied first, so that whatever is found afterwards can only come from the save without
  // changes.
  journal.entries.clear();
  recorder.SettingsChanged({});
  EXPECT_TRUE(journal.entries.empty()) << "a save that changed nothing has nothing to record";
}

// The message is read on terminals: no control character in it may reach
// one. The fields hold the values as kmcnf shows them, byte for byte.
TEST(ChangeRecord, ValuesExactInTheFieldsAndShownSafelyInTheMessage) {
  // Code page 437 has pictures for bytes that a terminal would obey: 1Bh is a left arrow and 9Bh a
  // cent sign, so converting the old value already disarms them. NUL has no picture; the message
  // spells it \x00 while the field keeps the byte. The reason is not converted from code page 437,
  // so its 1Bh comes out as \x1B in the message and stays as it is in KM_REASON.
  const struct {
    const char* name;
    std::string old_value;  // code page 437
    std::string reason;
    std::string message;
    std::string old_field;
  } cases[] = {
      {"blanks kept in quotes", "Bolts   ", "", "category-1 changed from \"Bolts   \" to x in F",
       "Bolts   "},
      {"code page 437 as UTF-8", "\x1b[2J\x9b", "",
       "category-1 changed from \u2190[2J\u00a2 to x in F", "\u2190[2J\u00a2"},
      {"NUL escaped", std::string("a\0b", 3), "", "category-1 changed from a\\x00b to x in F",
       std::string("a\0b", 3)},
      {"reason escaped", "a", "new rate\x1b]0;owned\x07",
       "category-1 changed from a to x in F (new rate\\x1B]0;owned\\x07)", "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingJournal journal;
    ChangeRecorder recorder(journal, {"F", c.reason});
    // Slot 1 is the setting the messages call category-1.
    recorder.SettingsChanged({{1, c.old_value, "x"}});
    ASSERT_EQ(journal.entries.size(), 1U);
    EXPECT_EQ(FieldOf(journal.entries[0], "MESSAGE"), c.message);
    EXPECT_EQ(FieldOf(journal.entries[0], "KM_OLD_VALUE"), c.old_field);
    // Without a reason the field must be absent altogether, not present with an empty value.
    EXPECT_EQ(FieldOf(journal.entries[0], "KM_REASON"),
              c.reason.empty() ? std::nullopt : std::optional(c.reason));
  }
}

TEST(ChangeRecord, EachOtherKindWithItsIdMessageAndFields) {
  // The clock cases capture this by reference; it outlives them, as they are called within this
  // test.
  const DateTime before{2026, 12, 22, 14, 30, 15};
  const struct {
    const char* name;
    std::function<void(ChangeRecorder&)> record;
    RecordKind kind;
    // The journal's syslog levels: 5 is a notice, for what was done as asked, and 4 a warning, for
    // what was not done or only in part.
    const char* priority;
    std::string message;
    JournalEntry fields;  // beside MESSAGE_ID, MESSAGE, PRIORITY and KM_FILE
  } cases[] = {
      {"reset",
       [](ChangeRecorder& r) { r.SettingsReset(); },
       RecordKind::kSettingsReset,
       "5",
       "settings reset: /srv/kova/KM.CNF deleted, the factory defaults come back at the next start",
       {}},
      {"created",
       [](ChangeRecorder& r) { r.FileCreated(); },
       RecordKind::kFileCreated,
       "5",
       "/srv/kova/KM.CNF created with the factory defaults",
       {}},
      {"replaced",
       [](ChangeRecorder& r) { r.FileReplaced("KOVA-MAXI 2.7"); },
       RecordKind::kFileReplaced,
       "5",
       "/srv/kova/KM.CNF: not a settings file, replaced by the factory defaults",
       {{"KM_FIRST_LINE", "KOVA-MAXI 2.7"}}},
      {"erased",
       [](ChangeRecorder& r) { r.DataFileErased("CUSTOMER.DTA", true, ""); },
       RecordKind::kDataFileErased,
       "5",
       "/srv/kova/CUSTOMER.DTA erased",
       {{"KM_DATA_FILE", "/srv/kova/CUSTOMER.DTA"}, {"KM_ERASED", "yes"}}},
      {"not erased",
       [](ChangeRecorder& r) { r.DataFileErased("INVOICE.DTA", false, "PERMISSION DENIED"); },
       RecordKind::kDataFileErased,
       "4",
       "/srv/kova/INVOICE.DTA not erased: PERMISSION DENIED",
       {{"KM_DATA_FILE", "/srv/kova/INVOICE.DTA"},
        {"KM_ERASED", "no"},
        {"KM_PROBLEM", "PERMISSION DENIED"}}},
      {"clock set",
       [&](ChangeRecorder& r) {
         // The two flags are date_set and time_set. Both true give "yes", and the empty problem
         // adds no KM_PROBLEM.
         r.ClockSet({before, "2027-01-02 09:30:00", true, true, ""});
       },
       RecordKind::kClockSet,
       "5",
       "clock set from 2026-12-22 14:30:15 to 2027-01-02 09:30:00",
       {{"KM_CLOCK_BEFORE", "2026-12-22 14:30:15"},
        {"KM_CLOCK_ASKED", "2027-01-02 09:30:00"},
        {"KM_CLOCK_SET", "yes"}}},
      {"clock set in part",
       [&](ChangeRecorder& r) {
         // The date was set but the time was not, which makes KM_CLOCK_SET "partly" and lowers the
         // priority number to 4.
         r.ClockSet({before, "2027-01-02 09:30:00", true, false, "TIME NOT SET - NO PERMISSION"});
       },
       RecordKind::kClockSet,
       "4",
       "clock set only in part from 2026-12-22 14:30:15 to 2027-01-02 09:30:00: TIME NOT SET - "
       "NO PERMISSION",
       {{"KM_CLOCK_BEFORE", "2026-12-22 14:30:15"},
        {"KM_CLOCK_ASKED", "2027-01-02 09:30:00"},
        {"KM_CLOCK_SET", "partly"},
        {"KM_PROBLEM", "TIME NOT SET - NO PERMISSION"}}},
      {"clock not set",
       [&](ChangeRecorder& r) {
         // There is no February 30, so the moment asked for stands as it was typed; message and
         // field must pass it on unchanged.
         r.ClockSet({before, "02/30/27 09:30:00", false, false, "WHY"});
       },
       RecordKind::kClockSet,
       "4",
       "clock not set from 2026-12-22 14:30:15 to 02/30/27 09:30:00: WHY",
       {{"KM_CLOCK_BEFORE", "2026-12-22 14:30:15"},
        {"KM_CLOCK_ASKED", "02/30/27 09:30:00"},
        {"KM_CLOCK_SET", "no"},
        {"KM_PROBLEM", "WHY"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingJournal journal;
    ChangeRecorder recorder(journal, {kFile, ""});
    c.record(recorder);
    ASSERT_EQ(journal.entries.size(), 1U);
    // The four fields common to the kinds tested here come first. The id is looked up by kind, so
    // a method that sent its entry under another kind's id would fail.
    JournalEntry expected = {{"MESSAGE_ID", std::string(KindInfo(c.kind).message_id)},
                             {"MESSAGE", c.message},
                             {"PRIORITY", c.priority},
                             {"KM_FILE", kFile}};
    // The case's own fields follow the common ones, in the order in which the entry must hold
    // them.
    expected.insert(expected.end(), c.fields.begin(), c.fields.end());
    EXPECT_EQ(journal.entries[0], expected);
  }
}

TEST(ChangeRecord, EveryKindHasAnIdOfItsOwn) {
  std::set<std::string_view> ids;
  for (const RecordKindInfo& info : RecordKinds()) {
    // Compares addresses, not contents: KindInfo must return this very row of the table. A row out
    // of place or two rows for one kind would show here.
    EXPECT_EQ(&KindInfo(info.kind), &info) << info.name;
    // Lower case only, because the catalog test below looks the ids up as text in journalctl's
    // listing.
    EXPECT_EQ(info.message_id.find_first_not_of("0123456789abcdef"), std::string_view::npos);
    EXPECT_EQ(info.message_id.size(), 32U) << info.name;
    // insert gives false in `second` when an earlier kind already has the id.
    EXPECT_TRUE(ids.insert(info.message_id).second) << info.name << " shares its id";
  }
}

// The catalog as the package installs it, read by journalctl as Debian's
// systemd reads it when it rebuilds the catalog on the package's install: a
// catalog that does not parse fails --update-catalog, and one whose ids are
// not the records' explains nothing.
TEST(ChangeRecord, TheInstalledCatalogExplainsEveryKind) {
  const testing::TempFolder folder;
  const std::filesystem::path root = folder.Path() / "root";
  const std::filesystem::path said = folder.Path() / "said";
  // Runs one command to its end, with a limit of 60 seconds, and returns its result, 0 for
  // success. The checks print the contents of `said` when a step fails.
  const auto run = [&](const std::vector<std::string>& argv, const std::vector<std::string>& env,
                       int out) {
    return testing::WaitForChild(testing::StartChild(argv, env, out, said),
                                 std::chrono::seconds(60));
  };
  // cmake puts DESTDIR in front of the prefix, so that what goes to /usr lands in root/usr and the
  // machine's own /usr is not written.
  ASSERT_EQ(run({KM_CMAKE, "--install", KM_BUILD_DIR, "--prefix", "/usr"},
                {"DESTDIR=" + root.string(), "PATH=/usr/bin:/bin"}, -1),
            0)
      << testing::ReadBytes(said);
  ASSERT_TRUE(std::filesystem::exists(root / "usr/lib/systemd/catalog/kmconfig.catalog"));
  // The folder under the root into which journalctl writes the compiled catalog database.
  std::filesystem::create_directories(root / "var/lib/systemd/catalog");
  ASSERT_EQ(run({"/usr/bin/journalctl", "--root=" + root.string(), "--update-catalog"}, {}, -1), 0)
      << testing::ReadBytes(said);
  const std::filesystem::path listing = folder.Path() / "listing";
  // The listing gets a file of its own, so that no message of a command can mix with the lines
  // parsed below.
  const int out = open(listing.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(out, 0);
  const int listed =
      run({"/usr/bin/journalctl", "--root=" + root.string(), "--list-catalog"}, {}, out);
  (void)close(out);
  // Checked only after the close, since a failed ASSERT leaves the test at once and would leave
  // the file open.
  ASSERT_EQ(listed, 0) << testing::ReadBytes(said);

  // "ID kmconfig: Subject", a line each.
  std::map<std::string, std::string> subjects;
  std::istringstream lines(testing::ReadBytes(listing));
  for (std::string line; std::getline(lines, line);) {
    // Only the first blank divides the line, as the subject has blanks of its own: the id becomes
    // the key and "kmconfig: Subject" the value.
    const size_t blank = line.find(' ');
    if (blank != std::string::npos) subjects[line.substr(0, blank)] = line.substr(blank + 1);
  }
  // With the ids distinct, equal counts and every kind found below mean that the catalog holds no
  // entry without a kind.
  ASSERT_EQ(subjects.size(), RecordKinds().size()) << testing::ReadBytes(listing);
  for (const RecordKindInfo& info : RecordKinds()) {
    const auto found = subjects.find(std::string(info.message_id));
    ASSERT_NE(found, subjects.end()) << info.name << " is not in the catalog";
    EXPECT_TRUE(found->second.starts_with("kmconfig: ")) << found->second;
  }
}

}  // namespace
}  // namespace km
