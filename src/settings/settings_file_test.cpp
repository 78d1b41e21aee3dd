/*
 * Checks loading, plain reading, saving and deleting of the settings file against FakeFileSystem,
 * which holds the files, logs the calls and fails on request. A case puts a file, a folder or an
 * error number in place, runs one of the functions, then compares the report, the table and the
 * bytes left under the name. Tables start out filled with marker texts, so a slot that was loaded,
 * defaulted or left alone can be told apart. Loops that inject failures build their own fake per
 * case, because a failure setting and the call log stay with the object.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "settings/slot_map.h"
#include "support/fake_file_system.h"

namespace km {
namespace {

using testing::FakeFileSystem;

SettingsTable Defaults() {
  // A new table holds empty strings, not the defaults, so they have to be applied before it can
  // serve as an expected value.
  SettingsTable table;
  ApplyFactoryDefaults(table);
  return table;
}

// A settings file with the signature line given and every slot numbered,
// "v1", "v2" ..., then `extra` more lines.
std::string NumberedFile(const std::string& signature = "KOVA-MAXI 2.8", int extra = 0) {
  // The default argument spells out the value of kSignature instead of using it, so changing the
  // constant alone makes the tests that load this text as a valid file fail.
  std::string text = signature + "\r\n";
  // Slot n sits on line n + 1 and holds "v" and n, so a value read one line off shows at once:
  // slot 59 must load as "v59". Extra lines continue the numbering past kSlotCount.
  for (int i = 1; i <= kSlotCount + extra; ++i) text += "v" + std::to_string(i) + "\r\n";
  return text;
}

// A table whose every slot says it was never loaded.
SettingsTable Untouched() {
  SettingsTable table;
  // The slot number in the text keeps the markers distinct, so ExpectSameTable also notices a
  // marker that ended up in another slot.
  for (int slot = 1; slot <= kSlotCount; ++slot) table[slot] = "untouched " + std::to_string(slot);
  return table;
}

void ExpectSameTable(const SettingsTable& actual, const SettingsTable& expected) {
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run names each slot
    // that differs.
    EXPECT_EQ(actual[slot], expected[slot]) << "slot " << slot;
  }
}

class SettingsFileTest : public ::testing::Test {
 protected:
  // Uses the default path and the default Leftovers::kRemove, so a Load() clears leftovers first.
  // Tests that call it twice reuse the same table and report.
  void Load() { LoadOrCreateSettings(files_, table_, report_); }

  FakeFileSystem files_;
  // Starting from markers means that a later match with the defaults proves the load wrote them.
  SettingsTable table_ = Untouched();
  LoadReport report_;
};

TEST_F(SettingsFileTest, MissingFileIsCreatedWithTheFactoryDefaults) {
  Load();
  EXPECT_TRUE(report_.created);
  EXPECT_EQ(report_.error, "");
  // Missing values are counted only for a file with the right signature; a newly made one reports
  // 0 although each slot got its default.
  EXPECT_EQ(report_.missing_values, 0);
  EXPECT_EQ(files_.Bytes("KM.CNF"), FormatSettings(Defaults()));
  ExpectSameTable(table_, Defaults());
  // The leftovers of a save cut short go before anything is read.
  ASSERT_FALSE(files_.calls.empty());
  EXPECT_EQ(files_.calls.front(), "RemoveLeftovers KM.CNF");
}

TEST_F(SettingsFileTest, WrongSignatureOrEmptyFileIsReplacedByTheDefaultsSilently) {
  // The signature must match in letter case, version and punctuation; only blanks around it are
  // trimmed. The empty string has no first line at all, which ParseSettings treats like a wrong
  // one.
  for (const std::string& old : {NumberedFile("kova-maxi 2.8"), NumberedFile("KOVA-MAXI 2.7"),
                                 NumberedFile("KOVA MAXI 2.8"), std::string()}) {
    // Thirteen characters is the length of the signature, enough to name the case without printing
    // the whole file. On the empty string substr(0, 13) simply gives an empty string.
    SCOPED_TRACE(old.substr(0, 13));
    files_.PutFile("KM.CNF", old);
    // The previous round left the defaults in the table; without this reset the comparison below
    // would pass even if the load wrote nothing.
    table_ = Untouched();
    Load();
    EXPECT_TRUE(report_.created);
    EXPECT_EQ(report_.error, "");
    EXPECT_EQ(report_.missing_values, 0);
    ExpectSameTable(table_, Defaults());
    EXPECT_EQ(files_.Bytes("KM.CNF"), FormatSettings(Defaults()));
  }
}

TEST_F(SettingsFileTest, ValuesLoadTrimmedAndTwoSavesGiveTheSameBytes) {
  // The first line still matches once its blanks are trimmed. Slot 2 has an empty line, which is a
  // value and not a missing one: it loads as "" instead of "Sale Cat #2" and is not counted.
  std::string text = " KOVA-MAXI 2.8   \r\n  Tools   \r\n\r\n";
  for (int slot = 3; slot <= kSlotCount; ++slot) text += "v" + std::to_string(slot) + "\r\n";
  files_.PutFile("KM.CNF", text);

  Load();
  EXPECT_FALSE(report_.created);
  EXPECT_EQ(report_.error, "");
  EXPECT_EQ(report_.missing_values, 0);
  EXPECT_EQ(table_[CategoryNameSlot(1)], "Tools");
  EXPECT_EQ(table_[CategoryNameSlot(2)], "");
  // Slot 59 holding "v59" shows that the empty line of slot 2 used up exactly one slot and shifted
  // nothing after it.
  EXPECT_EQ(table_[slot::kCentreComments], "v59");
  EXPECT_EQ(files_.ChangeAttempts(), 0) << "loading alone rewrites nothing";
  EXPECT_EQ(files_.Bytes("KM.CNF"), text);

  table_[CategoryNameSlot(1)] = "Padded     ";  // as a screen pads it: written with its blanks
  std::string error;
  ASSERT_TRUE(SaveSettings(files_, table_, &error)) << error;
  const std::string first = files_.Bytes("KM.CNF");
  // FormatSettings does not trim, so the five blanks after "Padded" are in the file; only the next
  // load takes them off.
  EXPECT_EQ(first, FormatSettings(table_));
  ASSERT_TRUE(SaveSettings(files_, table_, &error)) << error;
  EXPECT_EQ(files_.Bytes("KM.CNF"), first);

  Load();
  EXPECT_EQ(table_[CategoryNameSlot(1)], "Padded");
}

TEST_F(SettingsFileTest, LinesAfterTheLastSlotsGoAtTheNextSave) {
  files_.PutFile("KM.CNF", NumberedFile("KOVA-MAXI 2.8", 5));
  Load();
  EXPECT_FALSE(report_.created);
  EXPECT_EQ(report_.missing_values, 0);
  EXPECT_EQ(table_[slot::kCentreComments], "v59");
  std::string error;
  ASSERT_TRUE(SaveSettings(files_, table_, &error)) << error;
  // The five extra lines were never put in the table, so a save, which writes the file from the
  // table alone, has nothing to write them from.
  EXPECT_EQ(files_.Bytes("KM.CNF"), NumberedFile());
}

TEST_F(SettingsFileTest, ShortFileIsFilledWithDefaultsAndCounted) {
  const std::string text = "KOVA-MAXI 2.8\r\nTools\r\nParts\r\n";
  files_.PutFile("KM.CNF", text);
  Load();
  EXPECT_FALSE(report_.created);
  EXPECT_EQ(report_.error, "");
  // Three lines, one of them the signature, leave values for two slots; the other kSlotCount - 2
  // are filled with defaults.
  EXPECT_EQ(report_.missing_values, kSlotCount - 2);
  EXPECT_EQ(table_[CategoryNameSlot(1)], "Tools");
  EXPECT_EQ(table_[CategoryNameSlot(2)], "Parts");
  EXPECT_EQ(table_[CategoryNameSlot(3)], "Sale Cat #3");
  EXPECT_EQ(table_[slot::kCentreComments], "NO");
  // Until the operator saves, the file stays as it was.
  EXPECT_EQ(files_.ChangeAttempts(), 0);
  EXPECT_EQ(files_.Bytes("KM.CNF"), text);
}

// A file cut at the limit is read as far as its lines end within it, as a
// file with too few lines, and stays as it is until the operator saves.
TEST_F(SettingsFileTest, AFileLargerThanTheLimitIsReadOnlyAsFarAsItsWholeLines) {
  const std::string signature = "KOVA-MAXI 2.8\r\n";
  const std::string two_slots = signature + "Tools\r\nParts\r\n";
  // Slot 1's line without an end, so long that the file is exactly `size`.
  const auto endless_first_slot = [&](size_t size) {
    // The signature line takes 15 bytes with its CR LF, so for a size of 1048576 this adds 1048561
    // of 'x' and no line end.
    return signature + std::string(size - signature.size(), 'x');
  };
  // What decides is whether the needed lines end within the limit, not the file's size alone. In
  // the first case the 29 bytes of three whole lines are used and the cut line of slot 3 is
  // dropped, giving kSlotCount - 2 missing. One byte over the limit costs slot 1 its unfinished
  // line; at exactly the limit that line is the file's last and counts.
  const struct {
    const char* name;
    std::string file;
    bool too_large;
    int missing_values;
    std::string slot_1;
    const char* slot_3;
  } cases[] = {
      {"a slot's line runs past the limit", two_slots + std::string(2 * kLargestSettingsFile, ' '),
       true, kSlotCount - 2, "Tools", "Sale Cat #3"},
      {"zeros past the limit after the signature",
       signature + std::string(kLargestSettingsFile + 1, '\0'), true, kSlotCount, "Sale Cat #1",
       "Sale Cat #3"},
      {"one byte more than the limit", endless_first_slot(kLargestSettingsFile + 1), true,
       kSlotCount, "Sale Cat #1", "Sale Cat #3"},
      // Not cut: the file ends at the limit, and its last line counts.
      {"exactly the limit", endless_first_slot(kLargestSettingsFile), false, kSlotCount - 1,
       std::string(kLargestSettingsFile - signature.size(), 'x'), "Sale Cat #3"},
      // Every line ends within the limit: what follows is never used.
      {"junk past the limit after the last slot",
       NumberedFile() + std::string(2 * kLargestSettingsFile, 'j'), false, 0, "v1", "v3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileSystem files;
    files.PutFile("KM.CNF", c.file);
    SettingsTable table = Untouched();
    LoadReport report;
    LoadOrCreateSettings(files, table, report);
    EXPECT_EQ(report.error, "");
    EXPECT_FALSE(report.created);
    EXPECT_EQ(report.too_large, c.too_large);
    EXPECT_EQ(report.missing_values, c.missing_values);
    // Compared inside EXPECT_TRUE because slot 1 can be about a megabyte long; a failure prints
    // just its first 20 characters.
    EXPECT_TRUE(table[CategoryNameSlot(1)] == c.slot_1) << table[CategoryNameSlot(1)].substr(0, 20);
    EXPECT_EQ(table[CategoryNameSlot(3)], c.slot_3);
    EXPECT_EQ(files.ChangeAttempts(), 0);
    EXPECT_TRUE(files.Bytes("KM.CNF") == c.file) << "the file changed";  // too long to print
  }

  // Not even the signature's line ends within the limit: nothing is used or replaced.
  const std::string no_line_end = "KOVA-MAXI 2.8" + std::string(kLargestSettingsFile, ' ');
  files_.PutFile("KM.CNF", no_line_end);
  Load();
  EXPECT_EQ(report_.error, "KM.CNF TOO LARGE - CANNOT BE USED");
  // The flag belongs to a file that was cut and still loaded; here nothing was loaded, and the
  // error text alone carries the news.
  EXPECT_FALSE(report_.too_large);
  ExpectSameTable(table_, Defaults());
  EXPECT_EQ(files_.ChangeAttempts(), 0);
  EXPECT_TRUE(files_.Bytes("KM.CNF") == no_line_end) << "the file changed";
}

TEST_F(SettingsFileTest, SomethingElseBearingTheNameIsNeitherUsedNorReplaced) {
  const struct {
    const char* name;
    // Pointer to the member of the fake that creates the odd entry, so both kinds run through the
    // same loop body.
    void (FakeFileSystem::*put)(const std::string&);
    FileKind kind;
    const char* load_error;
    const char* save_error;
  } cases[] = {
      {"a folder", &FakeFileSystem::PutFolder, FileKind::kDirectory,
       "KM.CNF IS A DIRECTORY - CANNOT BE USED", "KM.CNF IS A DIRECTORY"},
      {"a FIFO", &FakeFileSystem::PutFifo, FileKind::kOther,
       "KM.CNF IS NOT A FILE - CANNOT BE USED", "KM.CNF IS NOT A FILE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileSystem files;
    (files.*c.put)("KM.CNF");
    SettingsTable table = Untouched();
    LoadReport report;
    LoadOrCreateSettings(files, table, report);
    EXPECT_FALSE(report.created);
    EXPECT_EQ(report.error, c.load_error);
    ExpectSameTable(table, Defaults());
    EXPECT_EQ(files.ChangeAttempts(), 0);

    std::string error;
    EXPECT_FALSE(SaveSettings(files, table, &error));
    // The save gives the bare reason, while the load adds " - CANNOT BE USED" to the same words.
    EXPECT_EQ(error, c.save_error);
    ASSERT_NE(files.Find("KM.CNF"), nullptr);
    EXPECT_EQ(files.Find("KM.CNF")->kind, c.kind);
  }
}

TEST_F(SettingsFileTest, ResetRefusesAFolderAndCallsAMissingFileDone) {
  files_.PutFolder("KM.CNF");
  std::string error;
  EXPECT_FALSE(DeleteSettingsFile(files_, &error));
  EXPECT_EQ(error, "KM.CNF IS A DIRECTORY");
  ASSERT_NE(files_.Find("KM.CNF"), nullptr);

  files_.PutFile("KM.CNF", NumberedFile());
  error.clear();
  EXPECT_TRUE(DeleteSettingsFile(files_, &error)) << error;
  EXPECT_EQ(files_.Find("KM.CNF"), nullptr);
  // The file went with the call before, so this one finds nothing and still returns true.
  EXPECT_TRUE(DeleteSettingsFile(files_, &error)) << error;

  files_.PutFile("KM.CNF", NumberedFile());
  // A removal that fails must give false and leave the file, unlike one that finds no file.
  files_.fail_removes_with = EROFS;
  EXPECT_FALSE(DeleteSettingsFile(files_, &error));
  EXPECT_EQ(error, "READ-ONLY FILE SYSTEM");
  EXPECT_NE(files_.Find("KM.CNF"), nullptr);
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadIsLeftAloneWithTheDefaultsInMemory) {
  // A failed lookup must not be taken for a missing name: that would send the load on to write a
  // new file over settings that may still be there. Hence the zero change attempts and the
  // unchanged bytes checked below.
  const struct {
    const char* name;
    int read_error;
    int lookup_error;  // 0: the name is found to be a regular file
    const char* expected;
  } cases[] = {
      {"no read permission", EACCES, 0, "CANNOT READ KM.CNF - PERMISSION DENIED"},
      {"a disk error", EIO, 0, "CANNOT READ KM.CNF - DISK ERROR"},
      // Only a name that is not there at all makes a new file.
      {"its folder not searchable", EACCES, EACCES, "CANNOT READ KM.CNF - PERMISSION DENIED"},
      {"a loop of links", ELOOP, ELOOP, "CANNOT READ KM.CNF - TOO MANY LINKS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileSystem files;
    files.PutFile("KM.CNF", NumberedFile());
    files.fail_reads_with = c.read_error;
    files.fail_lookups_with = c.lookup_error;
    SettingsTable table = Untouched();
    LoadReport report;
    LoadOrCreateSettings(files, table, report);
    EXPECT_FALSE(report.created);
    EXPECT_EQ(report.error, c.expected);
    ExpectSameTable(table, Defaults());
    EXPECT_EQ(files.ChangeAttempts(), 0);
    EXPECT_EQ(files.Bytes("KM.CNF"), NumberedFile());
  }
}

TEST_F(SettingsFileTest, AFileThatCannotBeCreatedLeavesTheDefaultsInMemory) {
  // The lookup finds no file, so the load tries to create one and fails there. It then reports
  // created as false, yet the table holds the defaults so the run can go on.
  files_.fail_replaces_with = ENOENT;  // the current folder was removed
  Load();
  EXPECT_FALSE(report_.created);
  EXPECT_EQ(report_.error, "CANNOT CREATE KM.CNF - FOLDER NOT FOUND");
  ExpectSameTable(table_, Defaults());

  // A stale file that cannot be replaced stays as it was.
  FakeFileSystem stale;
  stale.PutFile("KM.CNF", NumberedFile("KOVA-MAXI 2.7"));
  stale.fail_replaces_with = EROFS;
  SettingsTable table = Untouched();
  // The report still carries the error of the first load; the different text expected below shows
  // that it was written anew.
  LoadOrCreateSettings(stale, table, report_);
  EXPECT_FALSE(report_.created);
  EXPECT_EQ(report_.error, "CANNOT CREATE KM.CNF - READ-ONLY FILE SYSTEM");
  ExpectSameTable(table, Defaults());
  EXPECT_EQ(stale.Bytes("KM.CNF"), NumberedFile("KOVA-MAXI 2.7"));
}

// Several error numbers share one reason, such as ENOSPC and EDQUOT, both "DISK FULL". An error
// number without a wording of its own falls back on the system's message in upper case, here as
// glibc words it.
TEST_F(SettingsFileTest, AFailedSaveKeepsTheOldFileAndSaysWhy) {
  const struct {
    int error_number;
    const char* reason;
  } cases[] = {
      {ENOSPC, "DISK FULL"},
      {EDQUOT, "DISK FULL"},
      {EACCES, "PERMISSION DENIED"},
      {EPERM, "PERMISSION DENIED"},
      {EROFS, "READ-ONLY FILE SYSTEM"},
      {EIO, "DISK ERROR"},
      {EISDIR, "KM.CNF IS A DIRECTORY"},
      {ENOENT, "FOLDER NOT FOUND"},
      {ENOTDIR, "FOLDER NOT FOUND"},
      {EFBIG, "FILE TOO LARGE"},
      {EMFILE, "TOO MANY OPEN FILES"},
      {ENFILE, "TOO MANY OPEN FILES"},
      {ELOOP, "TOO MANY LINKS"},
      {EBUSY, "FILE IN USE"},
      {EXDEV, "INVALID CROSS-DEVICE LINK"},  // no word of ours: the system's
  };
  SettingsTable changed = Defaults();
  // Makes the table differ from the file, so a save that wrote in spite of the error would show in
  // the bytes.
  changed[1] = "never saved";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    FakeFileSystem files;
    files.PutFile("KM.CNF", NumberedFile());
    files.fail_replaces_with = c.error_number;
    std::string error;
    EXPECT_FALSE(SaveSettings(files, changed, &error));
    EXPECT_EQ(error, c.reason);
    EXPECT_EQ(files.Bytes("KM.CNF"), NumberedFile());
  }
}

TEST_F(SettingsFileTest, ASaveThatWouldGiveTheFileAwayIsRefusedAndSaysWhy) {
  // A refusal is a FileRefusal value set in the fake, not an error number, and has its own
  // wording. The two reasons are 20 and 17 characters long, within the 21 allowed below.
  const struct {
    FileRefusal refusal;
    const char* reason;
  } cases[] = {
      {FileRefusal::kOwnerNotKept, "OWNER CANNOT BE KEPT"},
      {FileRefusal::kLinkNotTrusted, "LINK NOT FOLLOWED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    FakeFileSystem files;
    files.PutFile("KM.CNF", NumberedFile());
    files.refuse_replaces = c.refusal;
    std::string error;
    EXPECT_FALSE(SaveSettings(files, Defaults(), &error));
    EXPECT_EQ(error, c.reason);
    // Short enough for the notice with "SETTINGS NOT SAVED - " before it.
    EXPECT_LE(error.size(), 21u);
    EXPECT_EQ(files.Bytes("KM.CNF"), NumberedFile());
  }
}

TEST_F(SettingsFileTest, ASaveWhoseFolderCouldNotBeSyncedIsAFailedSave) {
  files_.PutFile("KM.CNF", NumberedFile());
  files_.fail_replaces_with = EIO;
  // Makes the fake put the new bytes in place and only then report EIO. The save must return false
  // even so, and a caller cannot conclude from false that the old settings are still in the file.
  files_.replace_before_failing = true;
  std::string error;
  EXPECT_FALSE(SaveSettings(files_, Defaults(), &error));
  EXPECT_EQ(error, "DISK ERROR");
  EXPECT_EQ(files_.Bytes("KM.CNF"), FormatSettings(Defaults()));
}

TEST_F(SettingsFileTest, ReadingAloneNeverCreatesReplacesOrCleansUp) {
  // The outcomes kNotSettings and kMissing carry no error text, as they are findings and not
  // failures. The short file ends its lines with LF alone, which counts as a line end, so slot 1
  // is read and kSlotCount - 1 are missing.
  const struct {
    const char* name;
    void (*set_up)(FakeFileSystem&);
    ReadOutcome state;
    int missing_values;
    const char* error;
  } cases[] = {
      {"missing", [](FakeFileSystem&) {}, ReadOutcome::kMissing, 0, ""},
      {"wrong signature", [](FakeFileSystem& f) { f.PutFile("KM.CNF", NumberedFile("KM 2.8")); },
       ReadOutcome::kNotSettings, 0, ""},
      {"empty", [](FakeFileSystem& f) { f.PutFile("KM.CNF", ""); }, ReadOutcome::kNotSettings, 0,
       ""},
      {"a folder", [](FakeFileSystem& f) { f.PutFolder("KM.CNF"); }, ReadOutcome::kFailed, 0,
       "KM.CNF IS A DIRECTORY - CANNOT BE USED"},
      {"unreadable",
       [](FakeFileSystem& f) {
         f.PutFile("KM.CNF", NumberedFile());
         f.fail_reads_with = EIO;
       },
       ReadOutcome::kFailed, 0, "CANNOT READ KM.CNF - DISK ERROR"},
      {"short", [](FakeFileSystem& f) { f.PutFile("KM.CNF", "KOVA-MAXI 2.8\nTools\n"); },
       ReadOutcome::kRead, kSlotCount - 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileSystem files;
    c.set_up(files);
    SettingsTable table = Untouched();
    const SettingsRead read = ReadSettingsFile(files, table);
    EXPECT_EQ(read.outcome, c.state);
    EXPECT_EQ(read.missing_values, c.missing_values);
    EXPECT_EQ(read.error, c.error);
    EXPECT_EQ(files.ChangeAttempts(), 0);
    // Loads elsewhere in these tests expect zero change attempts although they clear leftovers
    // first, so that count would not reveal a clean-up; the call log is searched for it instead.
    for (const std::string& call : files.calls) EXPECT_FALSE(call.starts_with("RemoveLeftovers"));
    if (c.state == ReadOutcome::kRead) {
      EXPECT_EQ(table[CategoryNameSlot(1)], "Tools");
      EXPECT_EQ(table[CategoryNameSlot(2)], "Sale Cat #2");
    } else {
      // Unlike LoadOrCreateSettings, a plain read puts no defaults in the table when it fails; the
      // caller keeps what it had.
      ExpectSameTable(table, Untouched());
    }
  }
}

TEST_F(SettingsFileTest, AnotherPathIsUsedThroughoutAndNamedInTheReasons) {
  const std::string path = "shop/other.cnf";
  LoadOrCreateSettings(files_, table_, report_, path);
  EXPECT_TRUE(report_.created);
  EXPECT_EQ(files_.Bytes(path), FormatSettings(Defaults()));
  // Checked here and again at the end, so a function that fell back on the default name while
  // creating, saving or refusing would leave a file to be found.
  EXPECT_EQ(files_.Find("KM.CNF"), nullptr);
  EXPECT_EQ(files_.calls.front(), "RemoveLeftovers " + path);

  table_[CategoryNameSlot(1)] = "Tools";
  std::string error;
  ASSERT_TRUE(SaveSettings(files_, table_, &error, path)) << error;
  EXPECT_EQ(files_.Bytes(path), FormatSettings(table_));

  // Puts a folder where the saved file was, so load, save and delete must each refuse it and name
  // the path they were given, not "KM.CNF".
  files_.PutFolder(path);
  LoadOrCreateSettings(files_, table_, report_, path);
  EXPECT_EQ(report_.error, path + " IS A DIRECTORY - CANNOT BE USED");
  EXPECT_FALSE(SaveSettings(files_, table_, &error, path));
  EXPECT_EQ(error, path + " IS A DIRECTORY");
  EXPECT_FALSE(DeleteSettingsFile(files_, &error, path));
  EXPECT_EQ(error, path + " IS A DIRECTORY");
  EXPECT_EQ(files_.Find("KM.CNF"), nullptr);
}

}  // namespace
}  // namespace km
