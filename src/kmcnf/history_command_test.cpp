/*
 * Checks which journal records the changing commands of kmcnf leave behind and how its history
 * command reads them back. The tests run whole commands through Kmcnf inside a TempFolder, which
 * is also the current folder, so a command without -f finds the KM.CNF written there. A
 * RecordingJournal handed to several runs keeps what the earlier ones sent, so a later history can
 * answer from it; it can also be set to take nothing or to fail. SinceMoment is called directly,
 * with a fixed date for today.
 */
#include "kmcnf/history_command.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "settings/change_record.h"
#include "settings/slot_map.h"
#include "support/kmcnf_run.h"
#include "support/recording_journal.h"
#include "support/temp_folder.h"
#include "system/local_time.h"

namespace km {
namespace {

using testing::DefaultsWith;
using testing::FieldOf;
using testing::Kmcnf;
using testing::KmcnfOutcome;
using testing::RecordingJournal;
using testing::TempFolder;

// An entry without a MESSAGE_ID gives an empty optional, which equals no id in the table, so it
// ends as "?" like an unknown one.
std::string KindOf(const JournalEntry& entry) {
  const std::optional<std::string> id = FieldOf(entry, "MESSAGE_ID");
  for (const RecordKindInfo& info : RecordKinds()) {
    if (id == info.message_id) return std::string(info.name);
  }
  return "?";
}

// What a command recorded: its kinds and the settings each names, in order.
std::vector<std::string> Recorded(const KmcnfOutcome& outcome) {
  std::vector<std::string> kinds;
  for (const JournalEntry& entry : outcome.recorded) {
    // The blank is added even when the record names no setting, which is why the expected texts
    // for whole-file records end in one, as "file-created " does.
    kinds.push_back(KindOf(entry) + " " + FieldOf(entry, "KM_SETTING").value_or(""));
  }
  return kinds;
}

// Every change saved by set, import and defaults is recorded, and nothing
// that was refused, not needed or only tried.
TEST(KmcnfRecord, WhatASaveRecordsAndWhatIsNotRecorded) {
  // The factory file has a tax rate of .05 and 1 copy, so `changed` differs from it in exactly two
  // settings. That is why defaults --force over `changed` is expected to leave two records, and
  // over `factory` none.
  const std::string factory = DefaultsWith();
  const std::string changed = DefaultsWith({{slot::kTaxRate, ".07"}, {slot::kCopies, "2"}});
  const struct {
    const char* name;
    std::string file;  // empty: none
    std::vector<std::string> args;
    std::string in;
    // An empty list means that the command must record nothing at all.
    std::vector<std::string> recorded;
  } cases[] = {
      // In slot order, whatever the order given.
      {"set",
       factory,
       {"set", "tax-rate=.07", "copies=3"},
       "",
       {"setting-changed copies", "setting-changed tax-rate"}},
      {"import", factory, {"import", "-"}, R"({"copies": 4})", {"setting-changed copies"}},
      {"set to what it is", changed, {"set", "copies=2"}, "", {}},
      {"refused", factory, {"set", "copies=x", "tax-rate=.07"}, "", {}},
      {"dry run", factory, {"set", "--dry-run", "tax-rate=.07"}, "", {}},
      {"missing, not created", "", {"set", "copies=2"}, "", {}},
      {"created for a change",
       "",
       {"set", "--create", "copies=2"},
       "",
       {"file-created ", "setting-changed copies"}},
      {"defaults where none", "", {"defaults"}, "", {"file-created "}},
      {"defaults over settings",
       changed,
       {"defaults", "--force"},
       "",
       {"setting-changed copies", "setting-changed tax-rate"}},
      {"defaults over the defaults", factory, {"defaults", "--force"}, "", {}},
      {"defaults refused", changed, {"defaults"}, "", {}},
      {"defaults dry run", changed, {"defaults", "--force", "--dry-run"}, "", {}},
      {"defaults over another file",
       "KOVA-MAXI 2.7\r\n",
       {"defaults", "--force"},
       "",
       {"file-replaced "}},
      // --force starts another file afresh: the file replaced, then the
      // settings the change gave against the factory defaults.
      {"set over another file",
       "KOVA-MAXI 2.7\r\n",
       {"set", "--force", "copies=2"},
       "",
       {"file-replaced ", "setting-changed copies"}},
      {"import over another file",
       "KOVA-MAXI 2.7\r\n",
       {"import", "--force", "-"},
       R"({"copies": 1})",
       {"file-replaced "}},
      {"set over another file, dry run",
       "KOVA-MAXI 2.7\r\n",
       {"set", "--force", "--dry-run", "copies=2"},
       "",
       {}},
      {"set over another file, refused", "KOVA-MAXI 2.7\r\n", {"set", "copies=2"}, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a folder of its own, so that no file is left over from the case before and a
    // case without a file really starts with none.
    const TempFolder folder;
    if (!c.file.empty()) folder.Write("KM.CNF", c.file);
    const KmcnfOutcome outcome = Kmcnf(c.args, c.in);
    // Only the records are compared, not the exit status; the error text is printed to tell why a
    // case went another way.
    EXPECT_EQ(Recorded(outcome), c.recorded) << outcome.err;
  }
}

// The first record is compared whole, so a field too many fails as surely as one missing. The
// later parts look only at the fields that differ for a replaced file.
TEST(KmcnfRecord, TheFieldsOfAChangeAndItsReason) {
  const TempFolder folder;
  folder.Write("KM.CNF", DefaultsWith({{slot::kTaxRate, ".06"}}));
  std::filesystem::create_directory("sub");
  // Named from another folder: the record names the file the one way.
  std::filesystem::current_path("sub");
  const KmcnfOutcome outcome =
      Kmcnf({"set", "-f", "../KM.CNF", "--reason", "rate from June", "tax-rate=.07"});
  // The return must come before the canonical call below, which resolves KM.CNF against the
  // current folder, and before the later commands, which give no -f.
  std::filesystem::current_path(folder.Path());
  // An ASSERT and not an EXPECT, since recorded[0] is read further down and must exist.
  ASSERT_EQ(outcome.recorded.size(), 1U) << outcome.err;
  const std::string file = std::filesystem::canonical("KM.CNF").string();
  // The old value .06 can only come from the file written above, as the factory rate is .05.
  // KM_CHANGES counts the changes of the whole command, here one.
  const JournalEntry expected = {
      {"MESSAGE_ID", std::string(KindInfo(RecordKind::kSettingChanged).message_id)},
      {"MESSAGE", "tax-rate changed from .06 to .07 in " + file + " (rate from June)"},
      {"PRIORITY", "5"},
      {"KM_FILE", file},
      {"KM_CHANGES", "1"},
      {"KM_SETTING", "tax-rate"},
      {"KM_SLOT", "44"},
      {"KM_OLD_VALUE", ".06"},
      {"KM_NEW_VALUE", ".07"},
      {"KM_REASON", "rate from June"},
  };
  EXPECT_EQ(outcome.recorded[0], expected);

  // A replaced file's first line is kept, in UTF-8.
  folder.Write("KM.CNF", "KOVA-MAXI \x9b 2.7\r\nrest");
  const KmcnfOutcome replaced = Kmcnf({"defaults", "--force"});
  ASSERT_EQ(replaced.recorded.size(), 1U);
  // Byte 9B is the cent sign in code page 437, which is U+00A2 in Unicode. The line end and the
  // "rest" after it are not part of the field.
  EXPECT_EQ(FieldOf(replaced.recorded[0], "KM_FIRST_LINE"), "KOVA-MAXI \u00a2 2.7");

  // set --force says the same, and the reason goes with each record.
  folder.Write("KM.CNF", "KOVA-MAXI \x9b 2.7\r\nrest");
  // The file had to be written again first, because the defaults command above had already turned
  // it into a settings file. Two records are due here: the replacement, then copies going from 1
  // to 2.
  const KmcnfOutcome forced = Kmcnf({"set", "--force", "--reason", "mended", "copies=2"});
  ASSERT_EQ(forced.recorded.size(), 2U) << forced.err;
  EXPECT_EQ(FieldOf(forced.recorded[0], "MESSAGE"),
            file + ": not a settings file, replaced by the factory defaults (mended)");
  EXPECT_EQ(FieldOf(forced.recorded[0], "KM_FIRST_LINE"), "KOVA-MAXI \u00a2 2.7");
  EXPECT_EQ(FieldOf(forced.recorded[1], "KM_REASON"), "mended");
}

// The save is what counts: whether there is no journal or it does not take the entry, the command
// must succeed, print its usual line, stay silent on stderr and leave the changed file.
TEST(KmcnfRecord, AJournalThatTakesNothingChangesNothingElse) {
  for (const JournalSending answer : {JournalSending::kNoJournal, JournalSending::kNotTaken}) {
    const TempFolder folder;
    folder.Write("KM.CNF", DefaultsWith());
    RecordingJournal journal;
    journal.answer = answer;
    const KmcnfOutcome outcome = Kmcnf({"set", "copies=2"}, "", &journal);
    EXPECT_EQ(outcome.status, kKmcnfDone);
    EXPECT_EQ(outcome.out, "copies: 1 -> 2\n");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(folder.Read("KM.CNF"), DefaultsWith({{slot::kCopies, "2"}}));
  }
}

// The history of a file read back from what kmcnf recorded: the query names
// the file the one way, and each record is a line, oldest first.
TEST(KmcnfHistory, ListsTheRecordedChangesOfTheFile) {
  const TempFolder folder;
  folder.Write("KM.CNF", DefaultsWith());
  RecordingJournal journal;
  // These stand for the fields the journal adds to an entry by itself. User number 0 is shown as
  // root, and with a single host name in all records the plain lines carry no host.
  journal.trusted = {{"_UID", "0"}, {"_COMM", "kmcnf"}, {"_HOSTNAME", "shop1"}};
  // One command with two settings leaves two records, at the first two moments of the journal.
  ASSERT_EQ(Kmcnf({"set", "copies=2", "tax-rate=.07"}, "", &journal).status, kKmcnfDone);
  // The reason holds an escape character, which must reach the terminal only as the visible text
  // \x1B.
  ASSERT_EQ(Kmcnf({"set", "--reason", "two\x1b[2J", "copies=3"}, "", &journal).status, kKmcnfDone);
  (void)journal.Send({{"KM_FILE", "/elsewhere/KM.CNF"}, {"KM_SETTING", "copies"}});

  const KmcnfOutcome plain = Kmcnf({"history"}, "", &journal);
  EXPECT_EQ(plain.status, kKmcnfDone) << plain.err;
  // Gives the expected time of the record sent as number i, counted from 0. It goes through
  // LocalMomentOf, so the test holds in any time zone.
  const auto when = [&](int i) {
    const DateTime t = LocalMomentOf(journal.first_moment + journal.step * i).when;
    char text[32];
    (void)std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                        t.hour, t.minute, t.second);
    return std::string(text);
  };
  // Three lines are expected although four records were sent: the one for /elsewhere/KM.CNF does
  // not match the file asked for.
  EXPECT_EQ(plain.out, when(0) + " root kmcnf: copies: 1 -> 2\n" + when(1) +
                           " root kmcnf: tax-rate: .05 -> .07\n" + when(2) +
                           " root kmcnf: copies: 2 -> 3 (two\\x1B[2J)\n");
  const JournalQuery& query = journal.queries.back();
  // Guards the two indexed reads below; further matches would be no fault here.
  ASSERT_GE(query.matches.size(), 2U);
  EXPECT_EQ(query.matches[0].first, "KM_FILE");
  EXPECT_EQ(query.matches[0].second,
            std::vector<std::string>{std::filesystem::canonical("KM.CNF").string()});
  EXPECT_EQ(query.matches[1].first, "MESSAGE_ID");
  EXPECT_EQ(query.matches[1].second.size(), RecordKinds().size());
  EXPECT_TRUE(query.directory.empty());

  // The setting is given by its slot number, 44, and the report must still find the records that
  // name tax-rate.
  const KmcnfOutcome json =
      Kmcnf({"history", "--json", "-D", "/var/log/shops", "44"}, "", &journal);
  EXPECT_EQ(journal.queries.back().directory, "/var/log/shops");
  const nlohmann::json report = nlohmann::json::parse(json.out);
  ASSERT_EQ(report["history"].size(), 1U) << json.out;
  const nlohmann::json& entry = report["history"][0];
  EXPECT_EQ(entry["kind"], "setting-changed");
  EXPECT_EQ(entry["setting"], "tax-rate");
  EXPECT_EQ(entry["slot"], 44);
  EXPECT_EQ(entry["old"], ".05");
  EXPECT_EQ(entry["new"], ".07");
  // The count is that of the command that saved the change, which set copies as well, though only
  // the tax-rate record is listed.
  EXPECT_EQ(entry["changes"], 2);
  EXPECT_EQ(entry["user"], "root");
  EXPECT_EQ(entry["host"], "shop1");
  // The tax-rate record was the second one sent, hence one step after the first moment.
  EXPECT_EQ(entry["timestamp"], journal.first_moment + journal.step);
  // The first 19 characters reach to the seconds; the offset after them depends on the machine's
  // time zone and is left out.
  EXPECT_EQ(entry["time"].get<std::string>().substr(0, 19), [&] {
    std::string t = when(1);
    t[10] = 'T';
    return t;
  }());
  EXPECT_EQ(report["file"], std::filesystem::canonical("KM.CNF").string());
}

// No KM.CNF is ever written here: history asks the journal about a path and does not need the file
// to exist.
TEST(KmcnfHistory, RefusesWhatItCannotDo) {
  const TempFolder folder;
  RecordingJournal journal;
  const KmcnfOutcome unknown = Kmcnf({"history", "colour"}, "", &journal);
  EXPECT_EQ(unknown.status, kKmcnfFailed);
  EXPECT_EQ(unknown.err, "kmcnf: no setting named 'colour' (kmcnf names lists them)\n");
  const KmcnfOutcome since = Kmcnf({"history", "--since", "last week"}, "", &journal);
  EXPECT_EQ(since.status, kKmcnfUsage);
  EXPECT_TRUE(
      since.err.starts_with("kmcnf: --since takes a date (2024-05-01), a date and time "
                            "(2024-05-01 14:30), today or yesterday, not 'last week'\n"))
      << since.err;
  // Both mistakes must be found before the journal is asked anything.
  EXPECT_TRUE(journal.queries.empty());
  // This stays set for the rest of the test, so the JSON case with -D fails in the same way, while
  // the other two are refused before the journal is read.
  journal.fail_with = JournalReadFailure{JournalReadFailure::Kind::kSystem, EACCES};
  const KmcnfOutcome failed = Kmcnf({"history", "-D", "/x"}, "", &journal);
  EXPECT_EQ(failed.status, kKmcnfFailed);
  EXPECT_EQ(failed.err, "kmcnf: cannot read /x: Permission denied\n");

  // Under --json each is one JSON object, as every command's failure.
  const std::string file = (std::filesystem::canonical(".") / "KM.CNF").string();
  // The usage error is expected without a "file" member, unlike the two failures that come after
  // the command line is accepted.
  const struct {
    std::vector<std::string> args;
    nlohmann::json report;
  } json_cases[] = {
      {{"history", "--json", "colour"},
       {{"file", file},
        {"error",
         {{"kind", "failed"}, {"message", "no setting named 'colour' (kmcnf names lists them)"}}}}},
      {{"history", "--json", "-D", "/x"},
       {{"file", file},
        {"error", {{"kind", "failed"}, {"message", "cannot read /x: Permission denied"}}}}},
      {{"history", "--json", "--since", "soon"},
       {{"error",
         {{"kind", "usage"},
          {"message",
           "--since takes a date (2024-05-01), a date and time (2024-05-01 14:30), today or "
           "yesterday, not 'soon'"}}}}},
  };
  for (const auto& c : json_cases) {
    SCOPED_TRACE(c.args.back());
    const KmcnfOutcome outcome = Kmcnf(c.args, "", &journal);
    // With exceptions off, output that is no JSON parses to a discarded value, which equals no
    // report; the case then fails with the output shown, and the other cases still run.
    EXPECT_EQ(nlohmann::json::parse(outcome.out, nullptr, /*allow_exceptions=*/false), c.report)
        << outcome.out;
  }
}

TEST(KmcnfHistory, SinceTakesADateADateAndTimeTodayAndYesterday) {
  // The day after 29 February in a leap year, so that yesterday crosses into another month. The
  // 15:20 must leave no trace in the midnights expected.
  const DateTime today{2024, 3, 1, 15, 20, 0};
  const auto at = [](int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return LocalMicroseconds({y, m, d, h, min, s});
  };
  // The refused texts fail in different places: 2024-5-1 by its length of 8, 2024/05/01 by its
  // separators, and 2024-02-30 only when the date is turned into a moment.
  const struct {
    const char* text;
    std::optional<std::int64_t> moment;
  } cases[] = {
      {"2024-05-01", at(2024, 5, 1)},
      {"2024-05-01 14:30", at(2024, 5, 1, 14, 30)},
      {"2024-05-01T14:30:15", at(2024, 5, 1, 14, 30, 15)},
      {"today", at(2024, 3, 1)},
      {"yesterday", at(2024, 2, 29)},
      {"2024-02-30", std::nullopt},
      {"2024-13-01", std::nullopt},
      {"2024-05-01 24:00", std::nullopt},
      {"2024-5-1", std::nullopt},
      {"2024-05-01 14:30:", std::nullopt},
      {"2024/05/01", std::nullopt},
      {"tomorrow", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SinceMoment(c.text, today), c.moment) << c.text;
  }
  // If LocalMicroseconds gave nothing for every date, the good cases above would compare nothing
  // with nothing and pass; this line rules that out.
  ASSERT_TRUE(at(2024, 5, 1).has_value()) << "the expected moments are moments";
}

}  // namespace
}  // namespace km
