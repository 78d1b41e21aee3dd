// kmcnf's command line: usage errors exit 2 and change nothing; --help for
// kmcnf and for every command, and --version.

#include "kmcnf/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/kmcnf_run.h"
#include "support/temp_folder.h"

namespace km {
namespace {

using testing::DefaultsWith;
using testing::Kmcnf;
using testing::TempFolder;
using Outcome = testing::KmcnfOutcome;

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
                                             {"set", "--wait", "soon", "copies=1"}}) {
    const Outcome outcome = Kmcnf(args);
    EXPECT_EQ(outcome.status, 2) << ::testing::PrintToString(args);
    EXPECT_NE(outcome.err.find("usage: kmcnf"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "");
  }
  EXPECT_EQ(folder.Read("KM.CNF"), DefaultsWith());
}

TEST(Kmcnf, HelpForEveryCommandAndTheVersion) {
  const Outcome help = Kmcnf({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* command :
       {"names", "show", "get", "set", "import", "check", "diff", "defaults"}) {
    EXPECT_NE(help.out.find(std::string("  ") + command + " "), std::string::npos) << command;
    const Outcome command_help = Kmcnf({command, "--help"});
    EXPECT_EQ(command_help.status, 0) << command;
    EXPECT_NE(command_help.out.find(std::string("Usage: kmcnf ") + command), std::string::npos)
        << command_help.out;
  }
  EXPECT_EQ(Kmcnf({"--version"}).out, "kmcnf 2.8.0 (KOVA-MAXI 2.8 settings)\n");
}

}  // namespace
}  // namespace km
