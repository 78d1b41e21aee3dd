// What kmcnf tells a tool: the JSON report of set, import and defaults, the
// exit statuses with --exit-code, --create, defaults that change only what
// differs, show --non-default, and the options after the command.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "kmcnf/command_line.h"
#include "settings/slot_map.h"
#include "support/kmcnf_run.h"
#include "support/temp_folder.h"
#include "system/folder_lock.h"

namespace km {
namespace {

using nlohmann::json;
using testing::DefaultsWith;
using testing::Kmcnf;
using testing::KmcnfOutcome;
using testing::TempFolder;

// The report's fields that every case has, and what a case adds.
json Report(bool changed, bool created, bool dry_run, const json& changes,
            const json& more = json::object()) {
  // The file is fixed as KM.CNF and replaced as false, so a row about another path or a replaced
  // file has to override them. The order of the fields here does not matter: JSON objects compare
  // equal by their keys and values.
  json report = {{"file", "KM.CNF"},  {"changed", changed}, {"created", created},
                 {"replaced", false}, {"dry_run", dry_run}, {"changes", changes}};
  // update overwrites a field that is already there and adds one that is not. {"replaced", true}
  // therefore turns the false above into true, while "refused" and "error" appear only in the rows
  // that pass them.
  report.update(more);
  return report;
}

// The report of a change not made for a reason other than a value.
json Failed(const char* kind, const std::string& message) {
  // dry_run is fixed as false, so a dry run that fails has to build its report with Report itself,
  // as the row held by kmconfig does. The message is the one from standard error without the
  // leading "kmcnf: " and without a hint in brackets: "KM.CNF: no such file", not "(kmcnf defaults
  // writes one)".
  return Report(false, false, false, json::object(),
                {{"error", {{"kind", kind}, {"message", message}}}});
}

// Refused values are keyed as the user named them, so 44=x is reported under "44" and not under
// tax-rate. "changed" in a dry run tells what would change. A replaced file counts as changed even
// when "changes" is empty, as in the row where garbage is to become the factory defaults.
TEST(KmcnfReport, JsonTellsWhatChangedWasRefusedOrWentWrong) {
  // Spelled out as an object because an empty {} would make a JSON null, which is not equal to the
  // empty "changes" of a report.
  const json no_changes = json::object();
  const struct {
    const char* name;
    std::optional<std::string> file;  // nothing: no file
    std::vector<std::string> args;
    std::string in;
    int status;
    json report;
    bool locked = false;  // kmconfig holds the settings meanwhile
  } cases[] = {
      {"a change",
       DefaultsWith(),
       {"set", "--json", "tax-rate=.0625", "copies=2"},
       "",
       0,
       Report(true, false, false,
              {{"copies", {{"old", "1"}, {"new", "2"}}},
               {"tax-rate", {{"old", ".05"}, {"new", ".0625"}}}})},
      {"nothing to change",
       DefaultsWith(),
       {"set", "tax-rate=.05", "--json"},
       "",
       0,
       Report(false, false, false, no_changes)},
      {"a dry run: what would change",
       DefaultsWith(),
       {"import", "--dry-run", "--json", "-"},
       R"({"category-1": "Café"})",
       0,
       Report(true, false, true, {{"category-1", {{"old", "Sale Cat #1"}, {"new", "Café"}}}})},
      {"refused values, each as it was named",
       DefaultsWith(),
       {"set", "--json", "44=x", "copies=12", "colour=red", "tax-rate=.06"},
       "",
       1,
       Report(false, false, false, no_changes,
              {{"refused",
                {{"44", "'x' is not taken: the field takes digits and punctuation only"},
                 {"copies", "longer than its field of 1 character"},
                 {"colour", "no setting of that name (kmcnf names lists them)"}}}})},
      {"no file",
       std::nullopt,
       {"set", "--json", "copies=2"},
       "",
       1,
       Failed("missing", "KM.CNF: no such file")},
      {"no settings file",
       "KOVA-MAXI 2.7\r\n",
       {"import", "--json", "-"},
       R"({"copies": 2})",
       1,
       Failed("not-settings",
              "KM.CNF: not a settings file: its first line is not \"KOVA-MAXI 2.8\"; left as "
              "it is")},
      {"no settings file, started afresh",
       "KOVA-MAXI 2.7\r\n",
       {"import", "--force", "--json", "-"},
       R"({"copies": 2})",
       0,
       Report(true, false, false, {{"copies", {{"old", "1"}, {"new", "2"}}}},
              {{"replaced", true}})},
      {"no settings file, to be replaced by the factory defaults",
       "garbage",
       {"defaults", "--force", "--dry-run", "--json"},
       "",
       0,
       Report(true, false, true, json::object(), {{"replaced", true}})},
      {"held by kmconfig",
       DefaultsWith(),
       {"defaults", "--force", "--json"},
       "",
       1,
       Failed("held", "KM.CNF: kmconfig is editing these settings; nothing written"),
       true},
      {"a dry run, held by kmconfig as the change would be",
       DefaultsWith(),
       {"set", "--dry-run", "--json", "copies=2"},
       "",
       1,
       Report(false, false, true, json::object(),
              {{"error",
                {{"kind", "held"},
                 {"message", "KM.CNF: kmconfig is editing these settings; nothing written"}}}}),
       true},
      {"no folder, and none made",
       std::nullopt,
       {"-f", "nofolder/KM.CNF", "set", "--create", "--json", "copies=2"},
       "",
       1,
       [] {
         // Failed names KM.CNF in "file", but this row works on another path, so the field is
         // changed afterwards.
         json report =
             Failed("failed", "nofolder/KM.CNF: no such folder 'nofolder'; nothing written");
         report["file"] = "nofolder/KM.CNF";
         return report;
       }()},
      {"a document that is no JSON",
       DefaultsWith(),
       {"import", "--json", "-"},
       "[",
       1,
       Failed("failed", "-: not a JSON object of setting names and values")},
      {"JSON is UTF-8 under --raw too",
       DefaultsWith({{CategoryNameSlot(1), "Caf\x82"}}),
       {"--raw", "set", "--json", "category-1=Th\x82"},
       "",
       0,
       Report(true, false, false, {{"category-1", {{"old", "Café"}, {"new", "Thé"}}}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    if (c.file) folder.Write("KM.CNF", *c.file);
    // Plays the part of kmconfig. It is declared outside the if so that it lives until the row
    // ends: taken inside a narrower block, the lock's owner would be gone before kmcnf runs.
    FolderLock kmconfig;
    if (c.locked) {
      // kHeld here means that this object now holds the settings. It is an ASSERT because without
      // the lock the row would test an ordinary change.
      ASSERT_EQ(kmconfig.TakeForEditing("KM.CNF", 0, nullptr), SettingsLock::Result::kHeld);
    }
    const KmcnfOutcome outcome = Kmcnf(c.args, c.in);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    // With exceptions off, output that is no JSON gives a discarded value, and the next check can
    // show the text instead of the test ending in a throw. Anything but white space after the
    // object is an error as well, so a stray change line on standard output is caught here.
    const json report = json::parse(outcome.out, nullptr, /*allow_exceptions=*/false);
    ASSERT_FALSE(report.is_discarded()) << outcome.out;
    // Compares the whole report, so a field too many fails as surely as one too few.
    EXPECT_EQ(report, c.report) << report.dump(2);
    // One object, on its own line.
    EXPECT_TRUE(outcome.out.starts_with("{") && outcome.out.ends_with("}\n")) << outcome.out;
  }
}

// Under --json every outcome is one JSON object on standard output, with the
// same "error" as a change's report: a usage error, and show on a file it
// cannot show, too. The message goes to standard error as well.
TEST(KmcnfReport, EveryOutcomeUnderJsonIsOneJsonObject) {
  // The whole report of a usage error: it has none of the fields about a file or its changes.
  const auto error = [](const char* kind, const std::string& message) {
    return json{{"error", {{"kind", kind}, {"message", message}}}};
  };
  // The same with the file's name, for errors met once kmcnf has turned to a file. A folder given
  // to -f counts as a usage error instead, so its row expects no "file" and a status of 2.
  const auto file_error = [&](const std::string& file, const char* kind,
                              const std::string& message) {
    json report = error(kind, message);
    report["file"] = file;
    return report;
  };
  // The row for names shows that --json is obeyed even where the command does not take it: the
  // complaint about the option is itself JSON.
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    json report;
  } cases[] = {
      {"a change without its values",
       {"set", "--json"},
       2,
       error("usage", "set takes NAME=VALUE, one or more")},
      {"an unknown option",
       {"import", "--json", "--yaml", "-"},
       2,
       error("usage", "unknown option '--yaml' (kmcnf import --help lists them)")},
      {"an option no command takes",
       {"--json", "names"},
       2,
       error("usage", "unknown option '--json' (kmcnf names --help lists them)")},
      {"show with an argument",
       {"show", "--json", "extra"},
       2,
       error("usage", "show takes no 'extra' (kmcnf show --help says what it takes)")},
      {"show on a missing file",
       {"-f", "missing.cnf", "show", "--json"},
       1,
       file_error("missing.cnf", "missing", "missing.cnf: no such file")},
      {"show on a file of another version",
       {"-f", "old.cnf", "show", "--json"},
       1,
       file_error("old.cnf", "not-settings",
                  "old.cnf: not a settings file: its first line is not \"KOVA-MAXI 2.8\"; left "
                  "as it is")},
      {"show on a folder",
       {"-f", "folder.cnf", "show", "--json"},
       2,
       error("usage",
             "-f 'folder.cnf' names a folder; -f names the settings file (-f "
             "'folder.cnf/KM.CNF' for the one in it)")},
  };
  // One folder for all rows, since none of them may write; the last line of the test checks that
  // KM.CNF is still as it was.
  TempFolder folder;
  folder.Write("KM.CNF", DefaultsWith());
  folder.Write("old.cnf", "KOVA-MAXI 2.7\r\n");
  // The bare name is taken from the working directory, which is where kmcnf looks for it too, so
  // this has to come after the TempFolder is made.
  std::filesystem::create_directory("folder.cnf");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const KmcnfOutcome outcome = Kmcnf(c.args);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    const json report = json::parse(outcome.out, nullptr, /*allow_exceptions=*/false);
    ASSERT_FALSE(report.is_discarded()) << outcome.out;
    EXPECT_EQ(report, c.report) << report.dump(2);
    EXPECT_TRUE(outcome.out.starts_with("{") && outcome.out.ends_with("}\n")) << outcome.out;
    // Standard error says the same, and may add the hint of an option.
    EXPECT_TRUE(
        outcome.err.starts_with("kmcnf: " + c.report["error"]["message"].get<std::string>()))
        << outcome.err;
  }
  // The same "error" as set's on the same file.
  const json set = json::parse(Kmcnf({"-f", "old.cnf", "set", "--json", "copies=2"}).out);
  // Only "error" is compared, because set's report also has the fields of a change, such as
  // "changed" and "dry_run", which show's does not.
  const json show = json::parse(Kmcnf({"-f", "old.cnf", "show", "--json"}).out);
  EXPECT_EQ(set["error"], show["error"]);
  EXPECT_EQ(folder.Read("KM.CNF"), DefaultsWith());
}

// With --exit-code a 3 replaces only the 0 of a run that changed something, or would have in a dry
// run. Refusals stay 1 and usage errors stay 2, so a script can still tell them from a change.
TEST(KmcnfReport, ExitCodeThreeForAChangeMadeOrThatWouldBe) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {"a change", {"set", "--exit-code", "copies=2"}, 3},
      {"a change a dry run would make", {"set", "--exit-code", "--dry-run", "copies=2"}, 3},
      {"no change", {"set", "--exit-code", "copies=1"}, 0},
      {"a refusal", {"set", "--exit-code", "copies=x"}, 1},
      {"a usage error", {"set", "--exit-code", "copies"}, 2},
      {"an import", {"import", "--exit-code", "-"}, 3},
      {"defaults that change", {"defaults", "--force", "--exit-code"}, 3},
      {"without --exit-code, a change is 0", {"set", "copies=2"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    // The tax rate differs so that defaults --force has something to change; on a file of pure
    // defaults it would not end in 3. copies is still 1, which makes copies=1 the row without a
    // change.
    folder.Write("KM.CNF", DefaultsWith({{slot::kTaxRate, ".07"}}));
    // Every row gets the document, but only the import names "-".
    EXPECT_EQ(Kmcnf(c.args, R"({"copies": 2})").status, c.status);
  }
}

TEST(KmcnfReport, CreateTakesAMissingFileAsTheFactoryDefaults) {
  const struct {
    const char* name;
    std::optional<std::string> file;
    std::vector<std::string> args;
    int status;
    std::string out;
    // Nothing here means that no file may exist afterwards. It does not mean "as before", so the
    // row with a present file has to spell out its result.
    std::optional<std::string> file_after;
  } cases[] = {
      {"a missing file, in one write",
       std::nullopt,
       {"set", "--create", "copies=2"},
       0,
       "copies: 1 -> 2\n",
       DefaultsWith({{slot::kCopies, "2"}})},
      {"a missing file and nothing to change: still created",
       std::nullopt,
       {"set", "--create", "copies=1"},
       0,
       "",
       DefaultsWith()},
      {"previewed against the defaults, nothing written",
       std::nullopt,
       {"import", "--create", "--dry-run", "-"},
       0,
       "copies: 1 -> 2\n",
       std::nullopt},
      {"a present file is used as it is",
       DefaultsWith({{slot::kTaxRate, ".07"}}),
       {"set", "--create", "copies=2"},
       0,
       "copies: 1 -> 2\n",
       DefaultsWith({{slot::kCopies, "2"}, {slot::kTaxRate, ".07"}})},
      {"without --create a missing file stays an error",
       std::nullopt,
       {"set", "copies=2"},
       1,
       "",
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    if (c.file) folder.Write("KM.CNF", *c.file);
    const KmcnfOutcome outcome = Kmcnf(c.args, R"({"copies": 2})");
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_EQ(outcome.out, c.out);
    if (c.file_after) {
      EXPECT_EQ(folder.Read("KM.CNF"), *c.file_after);
    } else {
      EXPECT_FALSE(folder.Exists("KM.CNF"));
    }
  }
  // A fresh folder without a KM.CNF. copies=1 is the default already, so "changes" is empty, yet
  // the report says changed and created, and the status is 3: making the file is a change in
  // itself.
  TempFolder folder;
  const KmcnfOutcome created = Kmcnf({"set", "--create", "--json", "--exit-code", "copies=1"});
  EXPECT_EQ(created.status, 3);
  EXPECT_EQ(json::parse(created.out), Report(true, true, false, json::object()));
}

TEST(KmcnfReport, DefaultsRewriteOnlyWhatDiffersAndReportIt) {
  const struct {
    const char* name;
    std::optional<std::string> file;
    std::vector<std::string> args;
    int status;
    std::string out;
    // Whether the file must be written anew, which the output alone does not tell. "SHIPPING   "
    // and an extra line are rewritten with no change line, since no setting's value differs; a dry
    // run prints its change line and writes nothing.
    bool rewritten;
  } cases[] = {
      {"two settings differ",
       DefaultsWith({{slot::kCopies, "2"}, {CategoryNameSlot(12), "FREIGHT"}}),
       {"defaults", "--force"},
       0,
       "copies: 2 -> 1\ncategory-12: FREIGHT -> SHIPPING\n",
       true},
      {"the defaults already", DefaultsWith(), {"defaults", "--force"}, 0, "", false},
      {"the same values in another form: rewritten, no setting changed",
       DefaultsWith({{CategoryNameSlot(12), "SHIPPING   "}}) + "extra\r\n",
       {"defaults", "--force"},
       0,
       "",
       true},
      {"not a settings file: said so",
       "garbage",
       {"defaults", "--force"},
       0,
       "KM.CNF: not a settings file; replaced by the factory defaults\n",
       true},
      {"a dry run writes nothing",
       DefaultsWith({{slot::kCopies, "2"}}),
       {"defaults", "--force", "--dry-run"},
       0,
       "copies: 2 -> 1\n",
       false},
      {"without --force a file stays",
       DefaultsWith({{slot::kCopies, "2"}}),
       {"defaults"},
       1,
       "",
       false},
      {"a missing file is made", std::nullopt, {"defaults"}, 0, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    // The word struct is needed, because the function stat hides the type of the same name.
    struct stat before {};
    if (c.file) {
      folder.Write("KM.CNF", *c.file);
      ASSERT_EQ(stat("KM.CNF", &before), 0);
    }
    const KmcnfOutcome outcome = Kmcnf(c.args);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_EQ(outcome.out, c.out);
    // A rewritten file must equal the defaults in full, so padding and lines past the end are
    // gone; otherwise the starting bytes must still be there.
    EXPECT_EQ(folder.Read("KM.CNF"), c.rewritten ? DefaultsWith() : c.file.value_or(""));
    struct stat after {};
    // A file must exist afterwards if there was one before or if the row makes one.
    ASSERT_EQ(stat("KM.CNF", &after) == 0, c.file || c.rewritten);
    // Equal bytes do not prove that nothing was written: a file of defaults rewritten with
    // defaults reads the same. A new file moved into its place would have another inode, and one
    // written in place would have a later modification time. The nanoseconds count, since a whole
    // run can fit within one second.
    if (c.file && !c.rewritten) {
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
      EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
  }
}

TEST(KmcnfReport, ShowNonDefaultGivesTheShopsOwnSettings) {
  TempFolder folder;
  // The padded SHIPPING is the default in another form, so it must not be listed among the shop's
  // own settings.
  folder.Write("KM.CNF", DefaultsWith({{slot::kCopies, "2"},
                                       {slot::Heading(1), "NORTH HARDWARE"},
                                       {CategoryNameSlot(12), "SHIPPING   "}}));
  EXPECT_EQ(Kmcnf({"show", "--non-default"}).out, "copies = 2\nheading-1 = NORTH HARDWARE\n");
  const KmcnfOutcome shown = Kmcnf({"show", "--non-default", "--json"});
  EXPECT_EQ(json::parse(shown.out), json({{"copies", "2"}, {"heading-1", "NORTH HARDWARE"}}));
  // The shop's file made so brings a fresh file to the shop's settings.
  folder.Write("other.cnf", DefaultsWith());
  // other.cnf starts from the defaults, so the settings that show left out are right already and
  // the short document is enough.
  ASSERT_EQ(Kmcnf({"-f", "other.cnf", "import", "-"}, shown.out).status, 0);
  // Status 0 means no difference, although the bytes are not the same: KM.CNF still has its padded
  // SHIPPING. diff goes by values.
  EXPECT_EQ(Kmcnf({"diff", "other.cnf"}).status, 0);
  folder.Write("KM.CNF", DefaultsWith());
  // With nothing to show the output is still an object, so it can be given to import as it is.
  EXPECT_EQ(Kmcnf({"show", "--non-default", "--json"}).out, "{}\n");
}

TEST(KmcnfReport, FileAndRawMayFollowTheCommand) {
  TempFolder folder;
  folder.Write("KM.CNF", DefaultsWith());
  // Differs from KM.CNF in both settings that the rows read, so each answer tells which file was
  // used.
  folder.Write("other.cnf",
               DefaultsWith({{CategoryNameSlot(1), "Caf\x82"}, {slot::kTaxRate, ".07"}}));
  // The rows share one folder and run in order. The set row comes last because it changes the .07
  // that the first two expect. It has a setting on either side of --file, and both must reach
  // other.cnf.
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"get", "tax-rate", "-f", "other.cnf"}, ".07\n"},
      {{"-f", "other.cnf", "get", "tax-rate"}, ".07\n"},
      {{"get", "1", "--raw", "-f", "other.cnf"}, "Caf\x82\n"},
      {{"--file", "KM.CNF", "get", "1", "--file", "other.cnf"}, "Caf\u00e9\n"},  // the last counts
      {{"set", "copies=3", "--file", "other.cnf", "tax-rate=.08"},
       "copies: 1 -> 3\ntax-rate: .07 -> .08\n"},
  };
  for (const auto& c : cases) {
    const KmcnfOutcome outcome = Kmcnf(c.args);
    EXPECT_EQ(outcome.status, 0) << ::testing::PrintToString(c.args) << outcome.err;
    EXPECT_EQ(outcome.out, c.out) << ::testing::PrintToString(c.args);
  }
  // The set row named other.cnf after the command; had that been ignored, the change would have
  // landed here.
  EXPECT_EQ(folder.Read("KM.CNF"), DefaultsWith());
  // Without -f the file is KM.CNF again, so category-1 has its default and not the Café of
  // other.cnf.
  const KmcnfOutcome shown = Kmcnf({"show", "--raw"});
  EXPECT_NE(shown.out.find("category-1 = Sale Cat #1\n"), std::string::npos);
}

}  // namespace
}  // namespace km
