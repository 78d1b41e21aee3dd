// kmcnf's command line: usage errors exit 2 and change nothing; "--" ends
// the options; --help for kmcnf and for every command, and --version.

#include "kmcnf/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "settings/slot_map.h"
#include "support/kmcnf_run.h"
#include "support/temp_folder.h"

namespace km {
namespace {

using testing::DefaultsWith;
using testing::Kmcnf;
using testing::TempFolder;
using Outcome = testing::KmcnfOutcome;

// Runs lines that are malformed in different ways against one good file. Some fail in the parse,
// such as an unknown option or a --wait that is no number. Others parse and are refused by the
// command itself, such as get without a setting or set with a name and no value.
TEST(Kmcnf, UsageErrorsExitTwo) {
  TempFolder folder;
  folder.Write("KM.CNF", DefaultsWith());
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{},
                                             {"frobnicate"},
                                             {"get"},
                                             {"get", "copies", "tax-rate"},
                                             {"set"},
                                             {"set", "copies"},
                                             {"show", "--yaml"},
                                             {"--frob", "show"},
                                             {"diff"},
                                             {"import"},
                                             {"set", "--wait", "soon", "copies=1"},
                                             {"set", "--wait", "nan", "copies=1"}}) {
    const Outcome outcome = Kmcnf(args);
    EXPECT_EQ(outcome.status, 2) << ::testing::PrintToString(args);
    EXPECT_NE(outcome.err.find("usage: kmcnf"), std::string::npos) << outcome.err;
    // None of these lines has --json, so nothing may appear on standard output; with it, an error
    // report would.
    EXPECT_EQ(outcome.out, "");
  }
  // The runs share one file, so a single comparison at the end covers them together.
  EXPECT_EQ(folder.Read("KM.CNF"), DefaultsWith());
}

// After "--" every argument is the command's, however it looks: an option
// there is no option, neither the command's nor kmcnf's own.
TEST(Kmcnf, TwoDashesEndTheOptions) {
  // In the refused set cases copies=5 is valid by itself, yet the file must stay at the defaults,
  // because one bad argument stops the whole change.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string first_error;  // "" for none
    std::string km_cnf;       // afterwards
  } cases[] = {
      {{"set", "copies=5", "--", "-f", "other.cnf"},
       2,
       "",
       "kmcnf: set takes NAME=VALUE, not '-f'",
       DefaultsWith()},
      {{"set", "copies=5", "--", "--raw"},
       2,
       "",
       "kmcnf: set takes NAME=VALUE, not '--raw'",
       DefaultsWith()},
      // --json after "--" asks for no report.
      {{"set", "copies=5", "--", "--json"},
       2,
       "",
       "kmcnf: set takes NAME=VALUE, not '--json'",
       DefaultsWith()},
      {{"set", "--", "copies=5", "tax-rate=.06"},
       0,
       "copies: 1 -> 5\ntax-rate: .05 -> .06\n",
       "",
       DefaultsWith({{slot::kCopies, "5"}, {slot::kTaxRate, ".06"}})},
      {{"get", "--", "copies"}, 0, "1\n", "", DefaultsWith()},
      {{"get", "copies", "--", "tax-rate"},
       2,
       "",
       "kmcnf: get takes one NAME|SLOT, not more",
       DefaultsWith()},
      {{"show", "--", "--json"},
       2,
       "",
       "kmcnf: show takes no '--json' (kmcnf show --help says what it takes)",
       DefaultsWith()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // A new folder for each case keeps a saved change from reaching the next one: after the case
    // that sets copies to 5, get must still print 1.
    TempFolder folder;
    folder.Write("KM.CNF", DefaultsWith());
    const Outcome outcome = Kmcnf(c.args);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_EQ(outcome.out, c.out);
    // Only the first line is compared, which leaves out the usage line after it. With nothing on
    // standard error, find gives npos and substr returns the empty string, which matches a case
    // expecting no error.
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), c.first_error);
    EXPECT_EQ(folder.Read("KM.CNF"), c.km_cnf);
    // Shows that a file name after "--" was not taken as the value of -f and written to.
    EXPECT_FALSE(std::filesystem::exists("other.cnf"));
  }
}

TEST(Kmcnf, HelpForEveryCommandAndTheVersion) {
  const Outcome help = Kmcnf({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* command :
       {"names", "show", "get", "set", "import", "check", "diff", "defaults"}) {
    // The spaces on both sides make this match the command's own entry in the list: "set" does not
    // match inside "settings".
    EXPECT_NE(help.out.find(std::string("  ") + command + " "), std::string::npos) << command;
    const Outcome command_help = Kmcnf({command, "--help"});
    EXPECT_EQ(command_help.status, 0) << command;
    // This is the heading of CLI11's help, with a capital U, not the "usage:" line that goes with
    // a usage error.
    EXPECT_NE(command_help.out.find(std::string("Usage: kmcnf ") + command), std::string::npos)
        << command_help.out;
  }
  // The whole output is compared, so a new program version needs this line changed with it.
  EXPECT_EQ(Kmcnf({"--version"}).out, "kmcnf 2.8.0 (KOVA-MAXI 2.8 settings)\n");
}

}  // namespace
}  // namespace km
