// The record in the system journal, end to end: the built programs send to
// journald's own socket path, which the test binds itself in a mount
// namespace of its own, and kmcnf history reads journal files made by
// systemd-journal-remote.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "e2e/harness/kmconfig_run.h"
#include "e2e/harness/pty_terminal.h"
#include "e2e/harness/screen_steps.h"
#include "support/journal_files.h"
#include "support/journal_socket.h"
#include "support/private_system_bus.h"
#include "support/timedated_mock.h"

namespace km::e2e {
namespace {

namespace fs = std::filesystem;
using testing::JournalSocket;
using testing::PrivateJournalSocket;

constexpr std::chrono::milliseconds kWait{5000};

// The MESSAGE_IDs, as the catalog explains them.
constexpr char kSettingChanged[] = "806e406d19f2409da5c074da29ee04f9";
constexpr char kSettingsReset[] = "4fc8e064c86f4d59aa8fb610f442be2b";
constexpr char kDataFileErased[] = "956cae87d425469ab63a0d28a2161b6e";
constexpr char kClockSet[] = "e0b75f8cce864f40ae896a689ad86c0a";
constexpr char kFileCreated[] = "00915e805a1e483cb6226469947a0a39";

std::string Field(const JournalEntry& entry, const std::string& name) {
  for (const JournalField& field : entry) {
    if (field.name == name) return field.value;
  }
  return "(none)";
}

// The journal's socket path taken over for the test, or the reason it could
// not be (not root).
#define TAKE_THE_JOURNAL(journal)                                          \
  PrivateJournalSocket journal;                                            \
  if (!(journal).Ready()) {                                                \
    if (geteuid() != 0) GTEST_SKIP() << "needs root: " << (journal).Why(); \
    FAIL() << (journal).Why();                                             \
  }

PipedResult Kmcnf(const PtyTerminal& terminal, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& env = {}) {
  return RunWithoutTerminal(KMCNF_BINARY, args, terminal.Folder(), kDefaultTimeout, env);
}

std::string SettingsPath(const PtyTerminal& terminal) {
  return (fs::canonical(terminal.Folder()) / "KM.CNF").string();
}

// Every change kmcnf saves reaches the journal whole, the fields exact and
// the message safe for a terminal; nothing that is refused or only tried.
TEST(Journal, KmcnfSendsEachChangeItSavesAndNothingElse) {
  TAKE_THE_JOURNAL(journal);
  PtyTerminal terminal;
  terminal.WriteFile("KM.CNF", SettingsFileWith({{32, "\x1b[31mRED"}}));
  terminal.WriteFile("change.json", R"({"copies": 4})");
  const std::string file = SettingsPath(terminal);
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::vector<JournalEntry> sent;  // the fields checked of each entry
  } cases[] = {
      {"set through sudo, a reason with an escape sequence",
       {"set", "--reason", "June\x1b[2J", "tax-rate=.07"},
       {{{"SYSLOG_IDENTIFIER", "kmcnf"},
         {"KM_REQUESTED_BY", "alice"},
         {"MESSAGE_ID", kSettingChanged},
         {"MESSAGE", "tax-rate changed from .05 to .07 in " + file + " (June\\x1B[2J)"},
         {"PRIORITY", "5"},
         {"KM_FILE", file},
         {"KM_CHANGES", "1"},
         {"KM_SETTING", "tax-rate"},
         {"KM_SLOT", "44"},
         {"KM_OLD_VALUE", ".05"},
         {"KM_NEW_VALUE", ".07"},
         {"KM_REASON", "June\x1b[2J"}}}},
      // A byte 1Bh in the file is the arrow of code page 437, as kmcnf get
      // shows it; no setting may take it from kmcnf.
      {"a value of the file holding an escape byte",
       {"set", "heading-1=ACME"},
       {{{"MESSAGE", "heading-1 changed from \u2190[31mRED to ACME in " + file},
         {"KM_OLD_VALUE", "\u2190[31mRED"}}}},
      {"import", {"import", "change.json"}, {{{"KM_SETTING", "copies"}, {"KM_NEW_VALUE", "4"}}}},
      {"refused", {"set", "copies=x"}, {}},
      {"dry run", {"set", "--dry-run", "copies=5"}, {}},
      {"defaults over the file",
       {"defaults", "--force"},
       {{{"KM_SETTING", "copies"}},
        {{"KM_SETTING", "heading-1"}},
        {{"KM_SETTING", "tax-rate"}, {"KM_CHANGES", "3"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PipedResult run = Kmcnf(terminal, c.args, {{"SUDO_USER", "alice"}});
    ASSERT_TRUE(run.finished);
    const std::vector<JournalEntry> sent = journal.Socket().ReceiveWaiting();
    ASSERT_EQ(sent.size(), c.sent.size()) << run.err;
    for (size_t i = 0; i < sent.size(); ++i) {
      for (const JournalField& field : c.sent[i]) {
        EXPECT_EQ(Field(sent[i], field.name), field.value) << field.name;
      }
    }
  }
  fs::remove(terminal.Folder() / "KM.CNF");
  ASSERT_EQ(Kmcnf(terminal, {"defaults"}).status.code, 0);
  const std::optional<JournalEntry> created = journal.Socket().Receive(kWait);
  ASSERT_TRUE(created.has_value());
  EXPECT_EQ(Field(*created, "MESSAGE_ID"), kFileCreated);
  EXPECT_EQ(Field(*created, "KM_REQUESTED_BY"), "(none)") << "not run through sudo";
}

// No journal, one nobody reads, or one whose queue is full: the save is made
// as before, at once, and nothing is said.
TEST(Journal, WithoutAJournalThatTakesItTheSaveIsAsBefore) {
  TAKE_THE_JOURNAL(journal);
  const struct {
    const char* name;
    void (*make)(PrivateJournalSocket& journal);
  } cases[] = {
      {"no socket", [](PrivateJournalSocket& j) { j.Remove(); }},
      {"nobody listening", [](PrivateJournalSocket& j) { j.Socket().Close(); }},
      {"queue full", [](PrivateJournalSocket& j) { j.Socket().Fill(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PrivateJournalSocket own;
    ASSERT_TRUE(own.Ready()) << own.Why();
    c.make(own);
    PtyTerminal terminal;
    terminal.WriteFile("KM.CNF", FactoryDefaultFile());
    // A send that waited for the full queue would outlast the run's limit.
    const PipedResult set = Kmcnf(terminal, {"set", "copies=2"});
    ASSERT_TRUE(set.finished);
    EXPECT_EQ(set.status.code, 0);
    EXPECT_EQ(set.out, "copies: 1 -> 2\n");
    EXPECT_EQ(set.err, "");
    std::string bytes;
    ASSERT_TRUE(terminal.ReadFile("KM.CNF", &bytes));
    EXPECT_EQ(bytes, SettingsFileWith({{17, "2"}}));
  }
}

// kmconfig's own: a setting changed on a screen and saved with F10, the reset
// and a data file erased.
TEST(Journal, KmconfigSendsItsSaveItsResetAndTheFilesItErases) {
  TAKE_THE_JOURNAL(journal);
  PtyTerminal terminal;
  terminal.WriteFile("KM.CNF", FactoryDefaultFile());
  terminal.WriteFile("CUSTOMER.DTA", "customer records\r\n");
  const std::string file = SettingsPath(terminal);
  ASSERT_TRUE(StartKmconfig(terminal));
  terminal.Type("E");
  ASSERT_TRUE(terminal.WaitForText(18, 28, "Continue Or Quit? (C/Q): "));
  terminal.Type("C");
  ASSERT_TRUE(terminal.WaitForText(14, 27, "Delete Which File? (C/I/Q): "));
  terminal.Type("CY");
  ASSERT_TRUE(terminal.WaitForText(20, 26, " CUSTOMER.DTA HAS BEEN DELETED "));
  std::optional<JournalEntry> sent = journal.Socket().Receive(kWait);
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ(Field(*sent, "SYSLOG_IDENTIFIER"), "kmconfig");
  EXPECT_EQ(Field(*sent, "MESSAGE_ID"), kDataFileErased);
  EXPECT_EQ(Field(*sent, "MESSAGE"),
            fs::path(file).parent_path().string() + "/CUSTOMER.DTA erased");
  terminal.Type("x");
  ASSERT_TRUE(WaitForMainMenu(terminal));

  terminal.Type("C");
  ASSERT_TRUE(WaitForCursor(terminal, 8, 65));  // behind the name
  ASSERT_TRUE(RetypeField(terminal, 8, 54, 11, "Bolts"));
  std::vector<std::string> lines;
  ASSERT_TRUE(LeaveSaveAndReadSettings(terminal, "<f1>", &lines));
  sent = journal.Socket().Receive(kWait);
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ(Field(*sent, "MESSAGE"), "category-1 changed from Sale Cat #1 to Bolts in " + file);
  EXPECT_EQ(Field(*sent, "KM_OLD_VALUE"), "Sale Cat #1");
  EXPECT_EQ(Field(*sent, "KM_NEW_VALUE"), lines[1]);
  EXPECT_TRUE(journal.Socket().ReceiveWaiting().empty()) << "one setting changed, one entry";

  PtyTerminal reset;
  reset.WriteFile("KM.CNF", FactoryDefaultFile());
  ASSERT_TRUE(StartKmconfig(reset));
  reset.Type("R");
  ASSERT_TRUE(
      reset.WaitForScreenText(" ALL SETTINGS HAVE BEEN RESET TO THE ORIGINAL DEFAULT SETTING "));
  sent = journal.Socket().Receive(kWait);
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ(Field(*sent, "MESSAGE_ID"), kSettingsReset);
  EXPECT_EQ(Field(*sent, "KM_FILE"), SettingsPath(reset));
  reset.Type("x");
  EXPECT_TRUE(reset.WaitForExit().has_value());
}

// The clock set through the stand-in time service: what it showed, what was
// asked, and that it was set.
TEST(Journal, KmconfigSendsTheClockItSets) {
  TAKE_THE_JOURNAL(journal);
  testing::PrivateSystemBus bus;
  testing::TimedatedMock timedated(bus);
  if (!timedated.Failure().empty()) GTEST_SKIP() << timedated.Failure();
  PtyTerminal terminal;
  terminal.WriteFile("KM.CNF", FactoryDefaultFile());
  RunOptions options;
  options.env["DBUS_SYSTEM_BUS_ADDRESS"] = bus.Address();
  ASSERT_TRUE(StartKmconfig(terminal, options));
  ASSERT_TRUE(EnterDateAndTime(terminal, "122530", "143000"));
  ASSERT_TRUE(WaitForMainMenu(terminal));
  const std::optional<JournalEntry> sent = journal.Socket().Receive(kWait);
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ(Field(*sent, "MESSAGE_ID"), kClockSet);
  EXPECT_EQ(Field(*sent, "KM_CLOCK_ASKED"), "2030-12-25 14:30:00");
  EXPECT_EQ(Field(*sent, "KM_CLOCK_SET"), "yes");
  EXPECT_EQ(Field(*sent, "MESSAGE").substr(0, 15), "clock set from ");
  EXPECT_EQ(timedated.SetTimeCalls().size(), 2U) << timedated.Log();
}

// Journal files as journal-remote writes them, read with -D: only this
// file's records, oldest first, in the zone given.
TEST(Journal, HistoryReadsTheRecordsOfItsFileFromAFolder) {
  PtyTerminal terminal;
  const fs::path logs = terminal.Folder().parent_path() / "logs";
  fs::create_directory(logs);
  constexpr std::uint64_t kMay1 = 1714557600000000;  // 2024-05-01 10:00:00 UTC
  const auto change = [](const std::string& file, const std::string& host, const char* setting,
                         const char* old_value, const char* new_value) {
    return JournalEntry{{"_UID", "0"},
                        {"_COMM", "kmcnf"},
                        {"_HOSTNAME", host},
                        {"MESSAGE_ID", kSettingChanged},
                        {"KM_FILE", file},
                        {"KM_SETTING", setting},
                        {"KM_OLD_VALUE", old_value},
                        {"KM_NEW_VALUE", new_value}};
  };
  JournalEntry reset = {{"_UID", "0"},
                        {"_COMM", "kmconfig"},
                        {"_HOSTNAME", "shop1"},
                        {"MESSAGE_ID", kSettingsReset},
                        {"KM_FILE", "/srv/a/KM.CNF"},
                        {"MESSAGE", "settings reset: /srv/a/KM.CNF deleted"}};
  ASSERT_TRUE(testing::WriteJournalFile(
      logs / "remote-shop1.journal",
      {{kMay1, change("/srv/a/KM.CNF", "shop1", "tax-rate", ".05", ".07")},
       {kMay1 + 1000000, change("/srv/b/KM.CNF", "shop1", "copies", "1", "2")},
       {kMay1 + 2000000, reset},
       {kMay1 + 86400000000, change("/srv/a/KM.CNF", "shop1", "copies", "1", "3")}}));
  // Another shop's file of the same name, and no record of ours.
  ASSERT_TRUE(testing::WriteJournalFile(
      logs / "remote-shop2.journal",
      {{kMay1 + 3000000, change("/srv/a/KM.CNF", "shop2", "copies", "1", "9")},
       {kMay1 + 4000000, {{"KM_FILE", "/srv/a/KM.CNF"}, {"MESSAGE", "not ours"}}}}));
  const std::map<std::string, std::string> utc = {{"TZ", "UTC"}};
  const auto history = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"-f", "/srv/a/KM.CNF", "history", "-D", logs.string()});
    return Kmcnf(terminal, args, utc);
  };

  const PipedResult all = history({});
  EXPECT_EQ(all.status.code, 0) << all.err;
  EXPECT_EQ(all.out,
            "2024-05-01 10:00:00 shop1 root kmcnf: tax-rate: .05 -> .07\n"
            "2024-05-01 10:00:02 shop1 root kmconfig: settings reset: /srv/a/KM.CNF deleted\n"
            "2024-05-01 10:00:03 shop2 root kmcnf: copies: 1 -> 9\n"
            "2024-05-02 10:00:00 shop1 root kmcnf: copies: 1 -> 3\n");
  const PipedResult copies = history({"copies", "--since", "2024-05-01 10:00:03"});
  EXPECT_EQ(copies.out,
            "2024-05-01 10:00:03 shop2 root kmcnf: copies: 1 -> 9\n"
            "2024-05-02 10:00:00 shop1 root kmcnf: copies: 1 -> 3\n");
  const PipedResult json = history({"--json", "--since", "2024-05-02"});
  ASSERT_EQ(json.status.code, 0) << json.err;
  const nlohmann::json report = nlohmann::json::parse(json.out);
  EXPECT_EQ(report["file"], "/srv/a/KM.CNF");
  ASSERT_EQ(report["history"].size(), 1U) << json.out;
  EXPECT_EQ(report["history"][0]["time"], "2024-05-02T10:00:00+00:00");
  EXPECT_EQ(report["history"][0]["setting"], "copies");
  EXPECT_EQ(report["history"][0]["new"], "3");
  EXPECT_EQ(report["history"][0]["host"], "shop1");
  EXPECT_EQ(history({"--since", "2025-01-01"}).out, "");
}

}  // namespace
}  // namespace km::e2e
