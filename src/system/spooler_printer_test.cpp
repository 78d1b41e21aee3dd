#include "system/spooler_printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "maintenance/settings_listing.h"
#include "support/temp_folder.h"

namespace km {
namespace {

namespace fs = std::filesystem;

// A temporary folder that is the only place on PATH, holding a stand-in lp
// that records its arguments and its input, chatters on both outputs and
// exits with the status in LP_STATUS.
class SpoolerPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    saved_path_ = path ? path : "";
    setenv("PATH", dir_.c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", saved_path_.c_str(), 1);
    unsetenv("LP_STATUS");
  }
  void InstallStandIn(const std::string& body) {
    const fs::path lp = dir_ / "lp";
    std::ofstream(lp) << "#!/bin/sh\nPATH=/usr/bin:/bin\ncd '" << dir_.string() << "' || exit 99\n"
                      << body;
    chmod(lp.c_str(), 0755);
  }
  void InstallRecordingStandIn() {
    InstallStandIn(
        "printf '%s\\n' \"$@\" > argv\n"
        "cat > job\n"
        "echo spooler says hello\n"
        "echo spooler complains >&2\n"
        "exit ${LP_STATUS:-0}\n");
  }

  testing::TempFolder folder_;
  const fs::path& dir_ = folder_.Path();
  std::string saved_path_;
};

// Runs `print` with this process's standard output and error going to a
// file, and returns what reached them.
template <typename Print>
std::string OutputDuring(const fs::path& file, Print print) {
  (void)fflush(stdout);
  (void)fflush(stderr);
  const int saved_out = dup(STDOUT_FILENO);
  const int saved_err = dup(STDERR_FILENO);
  std::FILE* capture = std::fopen(file.c_str(), "w");
  dup2(fileno(capture), STDOUT_FILENO);
  dup2(fileno(capture), STDERR_FILENO);
  print();
  dup2(saved_out, STDOUT_FILENO);
  dup2(saved_err, STDERR_FILENO);
  close(saved_out);
  close(saved_err);
  (void)std::fclose(capture);
  return testing::ReadBytes(file);
}

TEST_F(SpoolerPrinterTest, HandsTheBytesUnchangedToLpAsOneRawJob) {
  InstallRecordingStandIn();
  std::string listing;
  for (int byte = 0; byte < 256; ++byte) listing.push_back(static_cast<char>(byte));
  listing += "SETTINGS LISTING\r\n\f";

  SpoolerPrinter printer;
  PrintFailure error;
  bool printed = false;
  const std::string output =
      OutputDuring(dir_ / "terminal", [&] { printed = printer.Print(listing, &error); });

  EXPECT_TRUE(printed) << PrintFailureText(error);
  EXPECT_EQ(testing::ReadBytes(dir_ / "job"), listing);
  EXPECT_EQ(testing::ReadBytes(dir_ / "argv"), "-s\n-o\nraw\n");
  EXPECT_EQ(output, "") << "the spooler's own output reached the terminal";
}

TEST_F(SpoolerPrinterTest, ReportsTheSpoolersExitStatus) {
  InstallRecordingStandIn();
  setenv("LP_STATUS", "3", 1);
  SpoolerPrinter printer;
  PrintFailure error;
  EXPECT_FALSE(printer.Print("page\f", &error));
  EXPECT_EQ(PrintFailureText(error), "SPOOLER FAILED (STATUS 3)");
}

TEST_F(SpoolerPrinterTest, ReportsAMissingSpooler) {
  SpoolerPrinter printer;
  PrintFailure error;
  EXPECT_FALSE(printer.Print("page\f", &error));
  EXPECT_EQ(PrintFailureText(error), "NO SPOOLER (lp) FOUND");
}

TEST_F(SpoolerPrinterTest, ASpoolerThatStopsReadingIsAFailureNotTheEndOfTheProgram) {
  InstallStandIn("exec 0<&-\nexit 0\n");
  SpoolerPrinter printer;
  PrintFailure error;
  EXPECT_FALSE(printer.Print(std::string(4 << 20, 'x'), &error));
  EXPECT_EQ(PrintFailureText(error), "SPOOLER FAILED (BROKEN PIPE)");
}

// Whether the process `pid` has ended: gone, or a zombie no one has reaped
// yet.
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const size_t name_end = line.rfind(')');
  return name_end != std::string::npos && line.substr(name_end + 2, 1) == "Z";
}

bool EndsWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!Ended(pid)) {
    if (std::chrono::steady_clock::now() > until) return false;
    usleep(10'000);
  }
  return true;
}

// A spooler that never finishes is ended with everything it started once the
// time limit has passed, whether it took the job or not, and even when it
// ignores the request to end. It runs in a group of its own, apart from this
// program's.
TEST_F(SpoolerPrinterTest, ASpoolerThatNeverFinishesIsEndedWithItsGroupAtTheTimeLimit) {
  const struct {
    const char* name;
    const char* body;  // after it has left its pid and group
    std::string job;
  } cases[] = {
      {"takes the job, then sleeps", "cat > job\nsleep 600\n", "page\f"},
      {"never reads a job larger than a pipe holds", "sleep 600\n", std::string(4 << 20, 'x')},
      {"ignores the request to end", "trap '' TERM\ncat > job\nsleep 600\n", "page\f"},
  };
  constexpr std::chrono::milliseconds kLimit{1000};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InstallStandIn(
        "echo $$ > lp.pid\n"
        "cut -d' ' -f5 /proc/$$/stat > lp.group\n"
        "sleep 600 &\n"
        "echo $! > child.pid\n" +
        std::string(c.body));
    SpoolerPrinter printer(kLimit);
    PrintFailure error;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(printer.Print(c.job, &error));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(PrintFailureText(error), "SPOOLER TIMED OUT (1 S)");
    EXPECT_GE(took, kLimit);
    EXPECT_LT(took, kLimit + std::chrono::seconds(3)) << "the limit and the grace to end";

    const pid_t lp = std::stoi(testing::ReadBytes(dir_ / "lp.pid"));
    const pid_t child = std::stoi(testing::ReadBytes(dir_ / "child.pid"));
    EXPECT_EQ(std::stoi(testing::ReadBytes(dir_ / "lp.group")), lp);
    EXPECT_NE(getpgrp(), lp);
    EXPECT_TRUE(Ended(lp));
    // The child is reaped by whoever inherits it, a moment later.
    EXPECT_TRUE(EndsWithin(child, std::chrono::seconds(5))) << "the spooler's child outlived it";
    if (c.job == "page\f") {
      EXPECT_EQ(testing::ReadBytes(dir_ / "job"), c.job);
    }
    fs::remove(dir_ / "job");
  }
}

}  // namespace
}  // namespace km
