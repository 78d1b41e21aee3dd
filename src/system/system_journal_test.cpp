/*
 * Checks sending against a socket the tests read themselves, and reading against journal files
 * written to a temporary folder, so that neither depends on the machine's own journal. The
 * datagram's bytes are pinned first on their own; the later sending tests compare whole received
 * entries or the answer Send gives. The last test replaces the function that supplies sd-journal,
 * which makes the missing library repeatable on a machine that has it.
 */
#include "system/system_journal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "kmcnf/history_command.h"
#include "support/journal_files.h"
#include "support/journal_socket.h"
#include "support/temp_folder.h"
#include "system/sd_journal_functions.h"

namespace km {
namespace {

using testing::ExportedEntry;
using testing::JournalSocket;
using testing::TempFolder;
using testing::WriteJournalFile;

using namespace std::string_literals;

constexpr std::chrono::milliseconds kWait{2000};

TEST(SystemJournal, DatagramIsTheNativeProtocolWithTheBinaryFormForALineFeed) {
  // The value "two\nlines" is 3 + 1 + 5 = 9 bytes, hence the length byte \x09 and seven zero bytes
  // after it. The s suffix on the expected text matters: a plain literal would end at the first of
  // those zeros. An equals sign in a value does not call for the binary form.
  const JournalEntry entry = {{"MESSAGE", "a=b"}, {"KM_OLD_VALUE", "two\nlines"}, {"KM_EMPTY", ""}};
  EXPECT_EQ(NativeJournalDatagram(entry),
            "MESSAGE=a=b\n"
            "KM_OLD_VALUE\n"
            "\x09\0\0\0\0\0\0\0"
            "two\nlines\n"
            "KM_EMPTY=\n"s);
}

TEST(SystemJournal, EntriesArriveWholeAfterTheStandingFields) {
  const TempFolder folder;
  JournalSocket socket(folder.Path() / "socket");
  ASSERT_TRUE(socket.Bound());
  SystemJournal journal({{"SYSLOG_IDENTIFIER", "kmcnf"}}, socket.Path().string());
  const std::string escape = "\x1b]0;title\x07\x1b[2J";
  // Larger than any datagram the socket takes: handed over in a memory file.
  const std::string large(300000, 'x');
  // The explicit length 3 keeps the zero byte inside "a\0b", which would otherwise cut the string
  // to "a".
  const struct {
    const char* name;
    JournalEntry entry;
  } cases[] = {
      {"plain and binary form", {{"MESSAGE", "tax-rate changed"}, {"KM_NEW_VALUE", "a\nb"}}},
      {"control bytes exact", {{"KM_REASON", escape}, {"KM_NUL", std::string("a\0b", 3)}}},
      {"memory file", {{"KM_REASON", large}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(journal.Send(c.entry), JournalSending::kSent);
    const std::optional<JournalEntry> got = socket.Receive(kWait);
    // Stops the test here when nothing arrived, since *got below must not be read from an empty
    // optional.
    ASSERT_TRUE(got.has_value());
    // Built in sending order, standing field first, because the comparison covers the order of the
    // fields too.
    JournalEntry expected = {{"SYSLOG_IDENTIFIER", "kmcnf"}};
    expected.insert(expected.end(), c.entry.begin(), c.entry.end());
    EXPECT_EQ(*got, expected);
  }
}

TEST(SystemJournal, NoJournalOrAFullOneNeverWaits) {
  const TempFolder folder;
  const JournalEntry entry = {{"MESSAGE", "x"}};
  {
    SystemJournal journal({}, (folder.Path() / "nothing").string());
    EXPECT_EQ(journal.Send(entry), JournalSending::kNoJournal) << "no socket";
  }
  {
    SystemJournal journal({}, (folder.Path() / "no-folder/socket").string());
    EXPECT_EQ(journal.Send(entry), JournalSending::kNoJournal) << "no folder for it";
  }
  {
    JournalSocket socket(folder.Path() / "closed");
    socket.Close();
    SystemJournal journal({}, socket.Path().string());
    EXPECT_EQ(journal.Send(entry), JournalSending::kNoJournal) << "nobody listening";
  }
  {
    JournalSocket socket(folder.Path() / "full");
    socket.Fill();
    SystemJournal journal({}, socket.Path().string());
    // A blocking send would wait here until the test's time runs out.
    EXPECT_EQ(journal.Send(entry), JournalSending::kNotTaken) << "queue full";
    // The large entry takes the other sending path, but its memory file has to be announced
    // through the same full queue, so the answer must match.
    EXPECT_EQ(journal.Send({{"KM_REASON", std::string(300000, 'x')}}), JournalSending::kNotTaken)
        << "queue full, in a memory file";
  }
}

TEST(SystemJournal, ReadsTheMatchingEntriesOfAFolderOldestFirst) {
  const TempFolder folder;
  constexpr std::uint64_t kMay1 = 1714557600000000;  // 2024-05-01 10:00:00 UTC
  // One microsecond apart, so that a starting time can fall exactly between two entries.
  ASSERT_TRUE(WriteJournalFile(
      folder.Path() / "x.journal",
      {
          {kMay1, {{"KM_FILE", "/srv/a/KM.CNF"}, {"KM_SETTING", "tax-rate"}, {"MESSAGE", "one"}}},
          {kMay1 + 1, {{"KM_FILE", "/srv/b/KM.CNF"}, {"KM_SETTING", "tax-rate"}}},
          {kMay1 + 2,
           {{"KM_FILE", "/srv/a/KM.CNF"}, {"KM_SETTING", "category-1"}, {"KM_OLD_VALUE", "a\nb"}}},
          {kMay1 + 3, {{"KM_FILE", "/srv/a/KM.CNF"}, {"KM_SETTING", "heading-1"}}},
      }));
  SystemJournal journal;
  std::vector<RecordedEntry> entries;
  JournalReadFailure error;
  // Values of one field are alternatives, while different fields must all match: the second entry
  // fails on KM_FILE and the fourth on KM_SETTING, which leaves the first and third.
  JournalQuery query{folder.Path().string(),
                     {{"KM_FILE", {"/srv/a/KM.CNF"}}, {"KM_SETTING", {"tax-rate", "category-1"}}},
                     0};
  ASSERT_TRUE(journal.Read(query, entries, error)) << JournalFailureText(error);
  ASSERT_EQ(entries.size(), 2U);
  EXPECT_EQ(entries[0].microseconds, kMay1);
  EXPECT_EQ(entries[0].fields.at("MESSAGE"), "one");
  EXPECT_EQ(entries[1].fields.at("KM_OLD_VALUE"), "a\nb");

  // The first entry is now too early and the second is still for another file, so only the one at
  // kMay1 + 2 remains. A size of 1 also shows that Read replaces what the vector held from the
  // query before.
  query.since_microseconds = kMay1 + 1;
  ASSERT_TRUE(journal.Read(query, entries, error)) << JournalFailureText(error);
  ASSERT_EQ(entries.size(), 1U);
  EXPECT_EQ(entries[0].fields.at("KM_SETTING"), "category-1");

  // A folder that is not there has to be a failure with a text, not an empty result.
  query.directory = (folder.Path() / "missing").string();
  EXPECT_FALSE(journal.Read(query, entries, error));
  EXPECT_FALSE(JournalFailureText(error).empty());
}

TEST(SystemJournal, WithoutSdJournalThereIsNothingToRead) {
  EXPECT_FALSE(LoadSdJournalFunctions("libkm-no-such-library.so.0").has_value());
  ASSERT_NE(SdJournal(), nullptr) << "Debian's libsystemd0 is installed wherever the tests run";
  // The cast gives the lambda the return type that the constructor's function pointer needs; a
  // bare nullptr would not convert.
  SystemJournal journal({}, kJournalSocket,
                        [] { return static_cast<const SdJournalFunctions*>(nullptr); });
  std::vector<RecordedEntry> entries;
  JournalReadFailure error;
  EXPECT_FALSE(journal.Read({}, entries, error));
  EXPECT_EQ(JournalFailureText(error), "libsystemd cannot be loaded");
}

}  // namespace
}  // namespace km
