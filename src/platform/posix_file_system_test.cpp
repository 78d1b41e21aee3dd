/*
 * Runs PosixFileSystem against real files, links, folders and FIFOs, and checks both what it
 * returns and what is left on disk. The tests use relative names, which resolve inside the
 * fixture's temporary folder. A typical test sets up the files, makes one call, then reads the
 * result back with plain filesystem calls. Tests that change the umask, a resource limit or a
 * signal handler put it back before their expectations, since these belong to the whole process.
 */
#include "platform/posix_file_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace km {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// `count` lines "line 1", "line 2", ... each ended by CR LF.
std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// Names of temporary save files of `name` left in `folder`.
std::vector<std::string> LeftoverSaves(const fs::path& folder, const std::string& name = "KM.CNF") {
  // The name goes between a leading dot and ".save-", so the default finds ".KM.CNF.save-a1B2c3"
  // but not "KM.CNF.bak".
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string file = entry.path().filename().string();
    if (file.starts_with("." + name + ".save-")) names.push_back(file);
  }
  return names;
}

unsigned Permissions(const fs::path& file) {
  // status() follows links, so for a symbolic link this gives the permissions of its target.
  return static_cast<unsigned>(fs::status(file).permissions());
}

// Each test gets a new fixture. folder_ comes first, so it is set up before the other members and
// destroyed after them.
class PosixFileSystemTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  PosixFileSystem files_;
  FileError error_;
};

TEST_F(PosixFileSystemTest, ReadHeadStopsSoonAfterTheLineEndsAskedFor) {
  // This makes 228,894 bytes, while the first 60 lines take only 531.
  const std::string big = Lines(20000);  // far more than one read's block
  WriteBytes("big", big);
  std::string head;
  ASSERT_TRUE(files_.ReadHead("big", 60, &head, &error_));
  // The head may run past the 60th line end, so its length is only bounded: at least those 60
  // lines, but less than the whole file.
  EXPECT_TRUE(big.starts_with(head));
  EXPECT_TRUE(head.starts_with(Lines(60)));
  EXPECT_LT(head.size(), big.size());

  // With fewer line ends than asked for, the end of the file stops the read, and the unended last
  // line still counts.
  WriteBytes("small", Lines(3) + "no line end");
  ASSERT_TRUE(files_.ReadHead("small", 60, &head, &error_));
  EXPECT_EQ(head, Lines(3) + "no line end");

  // No line asked for: nothing read, but only a readable regular file passes.
  ASSERT_TRUE(files_.ReadHead("big", 0, &head, &error_));
  // head still held the small file's text, so this also shows that the call clears it.
  EXPECT_EQ(head, "");
}

TEST_F(PosixFileSystemTest, ReadHeadRefusesWhatIsNoRegularFileAndNeverWaitsOnAFifo) {
  WriteBytes("plain", "text");
  fs::create_directory("folder");
  // Opening a FIFO for reading normally blocks until a writer comes, so a mistake here would hang
  // the test instead of failing an expectation.
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  const struct {
    const char* path;
    FileError expected;
  } kCases[] = {
      {"folder", FileError::NotAFile(FileKind::kDirectory)},
      {"pipe", FileError::NotAFile(FileKind::kOther)},  // no writer: must not wait for one
      {"missing", FileError::System(ENOENT)},
      {"plain/inner", FileError::System(ENOTDIR)},
  };
  for (const auto& c : kCases) {
    for (int line_ends : {0, 60}) {
      // The old text must be gone after a refusal too, so a caller can't take it for the file's
      // content.
      std::string head = "stale";
      FileError error;
      EXPECT_FALSE(files_.ReadHead(c.path, line_ends, &head, &error)) << c.path;
      EXPECT_EQ(error.number, c.expected.number) << c.path;
      EXPECT_EQ(error.kind, c.expected.kind) << c.path;
      EXPECT_EQ(head, "") << c.path;
    }
  }
}

TEST_F(PosixFileSystemTest, ReplaceGivesANewFileTheModeTheUmaskAllows) {
  // A new file starts from 0666 less the mask: 0666 without 022 is 0644, and without 077 it is
  // 0600.
  for (const auto& [mask, mode] : {std::pair{022u, 0644u}, std::pair{077u, 0600u}}) {
    // Without this the second round would replace the first round's file and keep its 0644.
    fs::remove("KM.CNF");
    const mode_t old_mask = umask(mask);
    const bool replaced = files_.Replace("KM.CNF", "new", &error_);
    // Restored before the assertion, which leaves the test when it fails.
    umask(old_mask);
    ASSERT_TRUE(replaced) << error_.number;
    EXPECT_EQ(ReadBytes("KM.CNF"), "new");
    EXPECT_EQ(Permissions("KM.CNF"), mode) << std::oct << mask;
    EXPECT_TRUE(LeftoverSaves(".").empty());
  }
}

TEST_F(PosixFileSystemTest, ReplaceKeepsTheOldFilesPermissions) {
  // 0666 has write bits that a usual umask of 022 would strip, so it passes only if the old mode
  // is set regardless of the umask.
  for (const unsigned mode : {0640u, 0666u, 0600u}) {
    WriteBytes("KM.CNF", "old");
    fs::permissions("KM.CNF", fs::perms(mode));
    ASSERT_TRUE(files_.Replace("KM.CNF", "new", &error_)) << error_.number;
    EXPECT_EQ(ReadBytes("KM.CNF"), "new");
    EXPECT_EQ(Permissions("KM.CNF"), mode) << std::oct << mode;
  }
}

TEST_F(PosixFileSystemTest, ASymbolicLinkIsReadAndReplacedThroughAndStays) {
  fs::create_directory("store");
  WriteBytes("store/real.cnf", "old");
  fs::create_symlink("store/real.cnf", "KM.CNF");
  std::string head;
  ASSERT_TRUE(files_.ReadHead("KM.CNF", 60, &head, &error_)) << error_.number;
  EXPECT_EQ(head, "old");

  ASSERT_TRUE(files_.Replace("KM.CNF", "through the link", &error_)) << error_.number;
  // Renaming a new file onto the link's own name would have turned it into a regular file and left
  // the target old.
  EXPECT_TRUE(fs::is_symlink("KM.CNF"));
  EXPECT_EQ(ReadBytes("store/real.cnf"), "through the link");
  EXPECT_TRUE(LeftoverSaves(".").empty());
  EXPECT_TRUE(LeftoverSaves("store").empty());
}

TEST_F(PosixFileSystemTest, ReplaceRefusesWhatIsNoRegularFileAndLeavesIt) {
  fs::create_directory("folder");
  WriteBytes("folder/inside", "keep");
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  EXPECT_FALSE(files_.Replace("folder", "new", &error_));
  // Number 0 marks a refusal that is no system error; the kind then tells what was found.
  EXPECT_EQ(error_.number, 0);
  EXPECT_EQ(error_.kind, FileKind::kDirectory);
  EXPECT_EQ(ReadBytes("folder/inside"), "keep");

  EXPECT_FALSE(files_.Replace("pipe", "new", &error_));
  EXPECT_EQ(error_.number, 0);
  EXPECT_EQ(error_.kind, FileKind::kOther);
  // A rename onto a FIFO would succeed and silently destroy it, so the refusal has to come first.
  EXPECT_TRUE(fs::is_fifo("pipe"));
  EXPECT_TRUE(LeftoverSaves(".", "folder").empty());
  EXPECT_TRUE(LeftoverSaves(".", "pipe").empty());
}

TEST_F(PosixFileSystemTest, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
  const std::string old_bytes = Lines(59);
  WriteBytes("KM.CNF", old_bytes);

  // A file size limit makes the write fail even for root; the signal it
  // raises by default would end the test.
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  // Only the soft limit drops, so it can be raised again without privileges. The new text is 531
  // bytes, so the write fails part way.
  small.rlim_cur = 64;  // well short of the file
  // Ignored before the limit is lowered, so that the write returns EFBIG.
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool replaced = files_.Replace("KM.CNF", Lines(60), &error_);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  (void)signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(replaced);
  EXPECT_EQ(error_.number, EFBIG);
  EXPECT_EQ(ReadBytes("KM.CNF"), old_bytes);
  EXPECT_TRUE(LeftoverSaves(".").empty());
}

TEST_F(PosixFileSystemTest, ReplaceInAFolderThatIsGoneFails) {
  fs::create_directory("gone");
  fs::current_path("gone");
  // The path is absolute because the process now stands inside the folder. Its working directory
  // then has no name, and creating a file in it gives ENOENT.
  fs::remove(folder_.path() / "gone");
  EXPECT_FALSE(files_.Replace("KM.CNF", "new", &error_));
  EXPECT_EQ(error_.number, ENOENT);
}

TEST_F(PosixFileSystemTest, LookupTellsKindAndPermissionsWithOrWithoutLinks) {
  WriteBytes("plain", "text");
  fs::permissions("plain", fs::perms(0640));
  fs::create_directory("folder");
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  fs::create_symlink("plain", "link");
  const struct {
    const char* path;
    bool follow_links;
    FileKind kind;
    // 0 is used for the folder, whose mode depends on the umask, and for the link itself, whose
    // own mode means little.
    unsigned permissions;  // checked when not 0
  } kCases[] = {
      {"plain", false, FileKind::kRegular, 0640}, {"folder", false, FileKind::kDirectory, 0},
      {"pipe", false, FileKind::kOther, 0600},    {"link", false, FileKind::kSymbolicLink, 0},
      {"link", true, FileKind::kRegular, 0640},
  };
  for (const auto& c : kCases) {
    FileInfo info;
    ASSERT_TRUE(files_.Lookup(c.path, c.follow_links, &info, &error_)) << c.path;
    EXPECT_EQ(info.kind, c.kind) << c.path;
    if (c.permissions != 0) {
      EXPECT_EQ(info.permissions, c.permissions) << c.path;
    }
  }
  FileInfo info;
  EXPECT_FALSE(files_.Lookup("missing", true, &info, &error_));
  EXPECT_EQ(error_.number, ENOENT);
}

TEST_F(PosixFileSystemTest, RemoveTakesTheNameOnlyAndGivesTheSystemsError) {
  WriteBytes("plain", "text");
  fs::create_directory("folder");
  fs::create_symlink("plain", "link");
  ASSERT_TRUE(files_.Remove("link", &error_)) << error_.number;
  // symlink_status looks at the name itself; following the link would make a dangling one seem
  // absent.
  EXPECT_FALSE(fs::exists(fs::symlink_status("link")));
  EXPECT_EQ(ReadBytes("plain"), "text");

  const struct {
    const char* path;
    // EISDIR is Linux's answer to unlinking a folder; POSIX names EPERM.
    int number;
  } kCases[] = {{"missing", ENOENT}, {"plain/inner", ENOTDIR}, {"folder", EISDIR}};
  for (const auto& c : kCases) {
    FileError error;
    EXPECT_FALSE(files_.Remove(c.path, &error)) << c.path;
    EXPECT_EQ(error.number, c.number) << c.path;
  }
  EXPECT_TRUE(fs::is_directory("folder"));
  ASSERT_TRUE(files_.Remove("plain", &error_)) << error_.number;
  EXPECT_FALSE(fs::exists("plain"));
}

TEST_F(PosixFileSystemTest, RemoveLeftoversTakesOnlyTheTemporaryFilesOfThatFile) {
  fs::create_directory("store");
  WriteBytes("store/real.cnf", "settings");
  fs::create_symlink("store/real.cnf", "KM.CNF");
  WriteBytes(".KM.CNF.save-a1B2c3", "half a file");
  // A temporary file beside the target still bears the link's name, KM.CNF, not real.cnf.
  WriteBytes("store/.KM.CNF.save-x9Y8z7", "half a file beside the target");
  // The name matches, but a folder is no save file and must stay.
  fs::create_directory(".KM.CNF.save-folder");
  WriteBytes("KM.CNF.bak", "other");
  WriteBytes(".other.cnf.save-a1B2c3", "another file's");

  files_.RemoveLeftovers("KM.CNF");
  EXPECT_FALSE(fs::exists(".KM.CNF.save-a1B2c3"));
  EXPECT_FALSE(fs::exists("store/.KM.CNF.save-x9Y8z7"));
  EXPECT_TRUE(fs::is_directory(".KM.CNF.save-folder"));
  EXPECT_EQ(ReadBytes("KM.CNF.bak"), "other");
  EXPECT_EQ(ReadBytes(".other.cnf.save-a1B2c3"), "another file's");
  EXPECT_EQ(ReadBytes("store/real.cnf"), "settings");

  // Another file's are beside it, named after it.
  fs::create_directory("shop");
  WriteBytes("shop/.other.cnf.save-q1W2e3", "half");
  WriteBytes("shop/.KM.CNF.save-q1W2e3", "not this one's");
  // The folder part says where to look and the last part which prefix to match, so the same-named
  // leftover one level up stays.
  files_.RemoveLeftovers("shop/other.cnf");
  EXPECT_FALSE(fs::exists("shop/.other.cnf.save-q1W2e3"));
  EXPECT_TRUE(fs::exists("shop/.KM.CNF.save-q1W2e3"));
  EXPECT_TRUE(fs::exists(".other.cnf.save-a1B2c3"));
}

TEST_F(PosixFileSystemTest, ReplaceWorksOnAFileInAnotherFolder) {
  fs::create_directory("shop");
  WriteBytes("shop/other.cnf", "old");
  ASSERT_TRUE(files_.Replace("shop/other.cnf", "new", &error_)) << error_.number;
  EXPECT_EQ(ReadBytes("shop/other.cnf"), "new");
  // Neither the file's folder nor the current one may keep a temporary file.
  EXPECT_TRUE(LeftoverSaves("shop", "other.cnf").empty());
  EXPECT_TRUE(LeftoverSaves(".", "other.cnf").empty());
}

}  // namespace
}  // namespace km
