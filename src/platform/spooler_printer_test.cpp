/*
 * Runs the real printer against a shell script that posix_spawnp finds under the name lp. The
 * files the script writes show what reached the spooler, and the error text shows how Print judged
 * the outcome. A test installs its script before printing; installing none gives the
 * missing-spooler case.
 */
#include "platform/spooler_printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
    // The script inherits a PATH holding only this folder, so it sets its own to find cat. The
    // temporary stream closes at the end of the statement, leaving the script complete before it
    // is run.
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
  // Refers into folder_, which must therefore stay declared before it.
  const fs::path& dir_ = folder_.Path();
  std::string saved_path_;
};

// Runs `print` with this process's standard output and error going to a
// file, and returns what reached them.
template <typename Print>
std::string OutputDuring(const fs::path& file, Print print) {
  (void)fflush(stdout);
  (void)fflush(stderr);
  // Copies of the real streams, needed to put them back once dup2 has replaced them.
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
  // Every byte value, so that a stop at NUL or a changed line ending would show in the job.
  for (int byte = 0; byte < 256; ++byte) listing.push_back(static_cast<char>(byte));
  listing += "SETTINGS LISTING\r\n\f";

  SpoolerPrinter printer;
  std::string error;
  bool printed = false;
  const std::string output =
      OutputDuring(dir_ / "terminal", [&] { printed = printer.Print(listing, &error); });

  EXPECT_TRUE(printed) << error;
  EXPECT_EQ(testing::ReadBytes(dir_ / "job"), listing);
  EXPECT_EQ(testing::ReadBytes(dir_ / "argv"), "-s\n-o\nraw\n");
  EXPECT_EQ(output, "") << "the spooler's own output reached the terminal";
}

TEST_F(SpoolerPrinterTest, ReportsTheSpoolersExitStatus) {
  InstallRecordingStandIn();
  setenv("LP_STATUS", "3", 1);
  SpoolerPrinter printer;
  std::string error;
  EXPECT_FALSE(printer.Print("page\f", &error));
  EXPECT_EQ(error, "SPOOLER FAILED (STATUS 3)");
}

TEST_F(SpoolerPrinterTest, ReportsAMissingSpooler) {
  SpoolerPrinter printer;
  std::string error;
  EXPECT_FALSE(printer.Print("page\f", &error));
  EXPECT_EQ(error, "NO SPOOLER (lp) FOUND");
}

TEST_F(SpoolerPrinterTest, ASpoolerThatStopsReadingIsAFailureNotTheEndOfTheProgram) {
  // Closes its input unread and exits with 0, so only the failed write can reveal the loss.
  InstallStandIn("exec 0<&-\nexit 0\n");
  SpoolerPrinter printer;
  std::string error;
  // 4 << 20 is 4,194,304 bytes, far more than a pipe holds by default, so the write cannot finish
  // into the buffer before the reader is gone.
  EXPECT_FALSE(printer.Print(std::string(4 << 20, 'x'), &error));
  EXPECT_EQ(error, "SPOOLER FAILED (BROKEN PIPE)");
}

}  // namespace
}  // namespace km
