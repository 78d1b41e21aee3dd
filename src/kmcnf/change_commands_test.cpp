// The commands that change: a change that changes nothing leaves the file
// itself alone, show --json imported again gives the same bytes, and every
// change waits for the lock or refuses.

#include "kmcnf/change_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "settings/slot_map.h"
#include "support/kmcnf_run.h"
#include "support/temp_folder.h"
#include "system/folder_lock.h"

namespace km {
namespace {

using testing::DefaultsWith;
using testing::Kmcnf;
using testing::TempFolder;
using Outcome = testing::KmcnfOutcome;

// All four values given are ones the file already holds, so set has to find no change, print
// nothing and exit 0. category-12 is the case to watch: it is stored with trailing blanks and
// given without them, and still counts as equal.
TEST(Kmcnf, NothingChangedLeavesTheFileItselfAlone) {
  TempFolder folder;
  folder.Write("KM.CNF", DefaultsWith({{CategoryNameSlot(12), "SHIPPING   "}}));
  struct stat before {};
  ASSERT_EQ(stat("KM.CNF", &before), 0);
  const Outcome outcome =
      Kmcnf({"set", "copies=1", "tax-rate=.05", "category-12=SHIPPING", "letterhead=yes"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  struct stat after {};
  ASSERT_EQ(stat("KM.CNF", &after), 0);
  // A new file moved into place would have another inode number, and a rewrite in place would move
  // the modification time. Comparing both rules out either kind of write.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST(Kmcnf, ShowJsonImportedAgainLeavesIdenticalBytes) {
  TempFolder folder;
  // The bytes cover what a round trip could lose: code page 437 letters and box lines, quotes and
  // a backslash that JSON must escape, and trailing blanks.
  const std::string file = DefaultsWith({{CategoryNameSlot(1), "Caf\x82 \xC9\xCD\xBB"},
                                         {slot::kLastLine, "\"quoted\" \\ back"},
                                         {CategoryNameSlot(12), "SHIPPING   "}});
  folder.Write("KM.CNF", file);
  const Outcome shown = Kmcnf({"show", "--json"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_TRUE(shown.out.starts_with("{\n  \"category-1\": \"Caf\u00e9 \u2554\u2550\u2557\",\n"))
      << shown.out;
  const Outcome imported = Kmcnf({"import", "-"}, shown.out);
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "");
  EXPECT_EQ(folder.Read("KM.CNF"), file);
  // Into another shop's file, it makes the settings the same.
  folder.Write("other.cnf", DefaultsWith());
  EXPECT_EQ(Kmcnf({"-f", "other.cnf", "import", "-"}, shown.out).status, 0);
  const Outcome same = Kmcnf({"diff", "other.cnf"});
  EXPECT_EQ(same.status, 0) << same.out << same.err;
}

TEST(Kmcnf, ChangesWaitForTheLockOrRefuse) {
  TempFolder folder;
  folder.Write("KM.CNF", DefaultsWith());
  FolderLock kmconfig;  // as kmconfig holds it while it runs
  // The lock is held here until Release below, so each change in between meets it.
  ASSERT_EQ(kmconfig.TakeForEditing("KM.CNF", 0, nullptr), SettingsLock::Result::kHeld);
  // Every run gets the same standard input, though it is meant for import alone. defaults has
  // --force so that the file being there is not what stops it.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"set", "copies=2"}, {"defaults", "--force"}, {"import", "-"}}) {
    const Outcome outcome = Kmcnf(args, R"({"copies": "2"})");
    EXPECT_EQ(outcome.status, 1) << args[0];
    EXPECT_EQ(outcome.err,
              "kmcnf: KM.CNF: kmconfig is editing these settings; nothing written (--wait "
              "SECONDS waits for it)\n");
  }
  // The lock is not released within the 0.2 seconds, so the wait runs out and ends with status 1,
  // as without --wait.
  EXPECT_EQ(Kmcnf({"set", "--wait", "0.2", "copies=2"}).status, 1);
  EXPECT_EQ(Kmcnf({"get", "copies"}).out, "1\n");  // reading takes no lock
  EXPECT_EQ(folder.Read("KM.CNF"), DefaultsWith());
  kmconfig.Release();
  EXPECT_EQ(Kmcnf({"set", "copies=2"}).out, "copies: 1 -> 2\n");
}

}  // namespace
}  // namespace km
