// The commands that only read: names lists every setting, diff the
// settings that differ, get and show print values the terminal cannot obey.

#include "kmcnf/reading_commands.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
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

TEST(Kmcnf, DiffListsTheSettingsThatDiffer) {
  TempFolder folder;
  folder.Write("KM.CNF", DefaultsWith({{slot::kCopies, "2"}, {slot::kTaxRate, ".07"}}));
  folder.Write("shop2.cnf", DefaultsWith({{slot::kTaxRate, ".06"}}));
  const Outcome diff = Kmcnf({"diff", "shop2.cnf"});
  EXPECT_EQ(diff.status, 1);
  EXPECT_EQ(diff.out, "copies: 2 -> 1\ntax-rate: .07 -> .06\n");
  EXPECT_EQ(Kmcnf({"diff", "nothere.cnf"}).status, 2);
}

TEST(Kmcnf, NamesListsEverySettingWithItsForm) {
  const Outcome names = Kmcnf({"names"});
  EXPECT_EQ(names.status, 0);
  std::istringstream lines(names.out);
  std::vector<std::string> listed;
  for (std::string line; std::getline(lines, line);) listed.push_back(line);
  ASSERT_EQ(listed.size(), static_cast<size_t>(kSlotCount));
  EXPECT_EQ(listed[0], "1\tcategory-1\tSales category 1 name\ttext, at most 11 characters");
  EXPECT_EQ(listed[43],
            "44\ttax-rate\tSales tax rate as a fraction\tdigits and punctuation, "
            "at most 8 characters");
  EXPECT_EQ(listed[56], "57\tcategory-12\tSales category 12 name\ttext, at most 11 characters");
}

// A value holding a NUL (which no screen types, but a file may hold) is
// printed with it escaped; --raw gives the file's bytes, and JSON escapes it
// itself.
TEST(Kmcnf, GetAndShowWriteAControlCharacterEscapedUnlessRaw) {
  TempFolder folder;
  const std::string value("Caf\x82\0\x1b[2J", 9);  // "Café", NUL, then an escape sequence
  folder.Write("KM.CNF", DefaultsWith({{CategoryNameSlot(1), value}}));
  const struct {
    std::vector<std::string> args;
    std::string out;  // what a line holds, the whole output for get
  } cases[] = {
      // Code page 437's 1Bh is the arrow; only the NUL is a control in UTF-8.
      {{"get", "category-1"}, "Caf\u00e9\\x00\u2190[2J\n"},
      {{"show"}, "category-1 = Caf\u00e9\\x00\u2190[2J\n"},
      {{"--raw", "get", "category-1"}, value + "\n"},
      {{"--raw", "show"}, "category-1 = " + value + "\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Kmcnf(c.args);
    EXPECT_EQ(outcome.status, 0) << ::testing::PrintToString(c.args) << outcome.err;
    EXPECT_NE(outcome.out.find(c.out), std::string::npos)
        << ::testing::PrintToString(c.args) << ::testing::PrintToString(outcome.out);
  }
  const nlohmann::json shown = nlohmann::json::parse(Kmcnf({"show", "--json"}).out);
  EXPECT_EQ(shown["category-1"], std::string("Caf\u00e9\0\u2190[2J", 12));
}

}  // namespace
}  // namespace km
