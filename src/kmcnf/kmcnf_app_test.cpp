/*
 * Runs whole kmcnf command lines against files held in a map, so that exit status, output and
 * stored bytes can be compared without a disk or a real lock. Each test fills a MemoryFiles, hands
 * it to Kmcnf with the arguments, and checks the Outcome. One MemoryFiles may serve several runs,
 * so its contents and counters carry over from one to the next. Expected files are built with
 * FormatSettings, not written out as literals.
 */
#include "kmcnf/kmcnf_app.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "settings/settings_file.h"

namespace km {
namespace {

// Files in memory, and a lock that another program may hold.
class MemoryFiles : public SettingsFiles {
 public:
  Reading Read(const std::string& path, std::string& bytes, std::string& reason) override {
    // Looked up before the contents, so a path in both maps fails to read; only the key counts,
    // not its bool.
    if (unreadable.count(path)) {
      reason = "PERMISSION DENIED";
      return Reading::kFailed;
    }
    const auto found = files.find(path);
    if (found == files.end()) return Reading::kMissing;
    bytes = found->second;
    return Reading::kRead;
  }
  bool Exists(const std::string& path) override {
    // An unreadable file still exists, which keeps "cannot be read" distinct from "missing".
    return files.count(path) || unreadable.count(path);
  }
  bool Replace(const std::string& path, const std::string& bytes, std::string& reason) override {
    // Counts attempts, failed ones included, so zero proves that no write was even tried.
    ++writes;
    if (!write_fails.empty()) {
      reason = write_fails;
      return false;
    }
    files[path] = bytes;
    return true;
  }
  SettingsLock::Result Lock(const std::string&, int wait_milliseconds, std::string&) override {
    // Records the wait without sleeping: a busy lock stays busy however long the caller would
    // wait.
    waited = wait_milliseconds;
    return locked_elsewhere ? SettingsLock::Result::kBusy : SettingsLock::Result::kHeld;
  }

  std::map<std::string, std::string> files;
  std::map<std::string, bool> unreadable;
  // When not empty, every Replace fails with this text as its reason and leaves the stored bytes
  // alone.
  std::string write_fails;
  bool locked_elsewhere = false;
  int writes = 0;
  // Stays -1 until Lock is called, which tells "never asked" from a wait of 0.
  int waited = -1;
};

std::string Defaults() {
  SettingsTable table;
  ApplyFactoryDefaults(table);
  return FormatSettings(table);
}

// The factory-default file with some slots replaced.
std::string DefaultsWith(const std::map<int, std::string>& slots) {
  SettingsTable table;
  ApplyFactoryDefaults(table);
  for (const auto& [slot, value] : slots) table[slot] = value;
  return FormatSettings(table);
}

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

Outcome Kmcnf(MemoryFiles& files, const std::vector<std::string>& args,
              const std::string& in = "") {
  std::istringstream input(in);
  std::ostringstream out;
  std::ostringstream err;
  Outcome outcome;
  outcome.status = RunKmcnf(args, input, out, err, files);
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

TEST(Kmcnf, AllOrNothingAndEachRefusalNamed) {
  MemoryFiles files;
  files.files["KM.CNF"] = Defaults();
  // The valid tax-rate comes first, yet the later bad value must keep it from being written too.
  const Outcome refused = Kmcnf(files, {"set", "tax-rate=.07", "customer-start=40000"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "kmcnf: refused customer-start='40000': above 32767\n");
  EXPECT_EQ(files.writes, 0);
  EXPECT_EQ(files.files["KM.CNF"], Defaults());

  const Outcome done = Kmcnf(files, {"set", "tax-rate=.07", "customer-start=000123"});
  EXPECT_EQ(done.status, 0) << done.err;
  // Changes are listed by slot, 12 before 44, not in the order typed, and 000123 is stored as 123.
  EXPECT_EQ(done.out, "customer-start: 1 -> 123\ntax-rate: .05 -> .07\n");
  EXPECT_EQ(files.files["KM.CNF"], DefaultsWith({{12, "123"}, {44, ".07"}}));
}

TEST(Kmcnf, ALockedFileIsNotWritten) {
  MemoryFiles files;
  files.files["KM.CNF"] = Defaults();
  files.locked_elsewhere = true;
  const Outcome set = Kmcnf(files, {"set", "--wait", "1.5", "copies=2"});
  EXPECT_EQ(set.status, 1);
  EXPECT_NE(set.err.find("kmconfig is editing these settings"), std::string::npos) << set.err;
  // The 1.5 seconds given reach the lock as 1500 milliseconds.
  EXPECT_EQ(files.waited, 1500);
  EXPECT_EQ(files.writes, 0);
  // Reading needs no lock.
  EXPECT_EQ(Kmcnf(files, {"get", "copies"}).out, "1\n");
}

TEST(Kmcnf, UsageErrorsExitTwo) {
  MemoryFiles files;
  // A good file is in place, so status 2 can only come from the command line.
  files.files["KM.CNF"] = Defaults();
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{},
                                             {"frobnicate"},
                                             {"get"},
                                             {"get", "colour"},
                                             {"set"},
                                             {"set", "copies"},
                                             {"show", "--yaml"},
                                             {"--frob", "show"},
                                             {"set", "nosuch=1"}}) {
    const Outcome outcome = Kmcnf(files, args);
    EXPECT_EQ(outcome.status, 2) << ::testing::PrintToString(args);
    EXPECT_NE(outcome.err.find("usage: kmcnf"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "");
  }
}

}  // namespace
}  // namespace km
