// The commands that only read: names lists every setting, diff the
// settings that differ.

#include "kmcnf/reading_commands.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace km
