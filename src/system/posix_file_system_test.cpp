/*
 * Runs PosixFileSystem against a real disk: the tests lay out files, links, FIFOs and folders by
 * relative path in a scratch folder, call the methods, and compare the bytes, modes, owners and
 * error values that result. A save is also checked for temporary files left behind. The methods
 * share one set of opened folders per PosixFileSystem, so a test that rebuilds a folder under the
 * same name makes a new object. Tests about ownership need root to set up files of several users
 * and skip otherwise; what an ordinary user may do is tried in a forked child, whose exit status
 * carries the answer back.
 */
#include "system/posix_file_system.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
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
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string file = entry.path().filename().string();
    // Only the name is compared, not the kind of entry, and folders below are not searched. For
    // the default name the prefix is ".KM.CNF.save-".
    if (file.starts_with("." + name + ".save-")) names.push_back(file);
  }
  return names;
}

// Follows a symbolic link to its target. The set-ID bits are part of the result, so a mode such as
// 02640 can be compared as it stands.
unsigned Permissions(const fs::path& file) {
  return static_cast<unsigned>(fs::status(file).permissions());
}

// The defaulted comparison lets EXPECT_EQ check user and group together; Describe supplies
// readable text for the message.
struct Owner {
  uid_t user;
  gid_t group;
  bool operator==(const Owner&) const = default;
};

Owner OwnerOf(const fs::path& file) {
  struct stat info {};
  // lstat tells the owner of a link itself, not of its target. A file that cannot be looked up
  // gives -1:-1, which no expected owner here equals, so the comparison fails and the test goes
  // on.
  if (lstat(file.c_str(), &info) != 0) return {static_cast<uid_t>(-1), static_cast<gid_t>(-1)};
  return {info.st_uid, info.st_gid};
}

std::string Describe(const Owner& owner) {
  return std::to_string(owner.user) + ":" + std::to_string(owner.group);
}

// Users and groups of the system other than root's, for files that belong
// to someone else; empty when the system lacks them.
struct Others {
  Owner nobody;  // nobody:nogroup
  uid_t daemon;  // a second user
  gid_t users;   // a second group
};
std::optional<uid_t> UserId(const char* name) {
  // getpwnam returns a pointer to storage that a later lookup may overwrite, so the id is copied
  // out at once. An unknown name and a failed lookup both give nullopt.
  const passwd* entry = getpwnam(name);
  return entry != nullptr ? std::optional<uid_t>(entry->pw_uid) : std::nullopt;
}
std::optional<gid_t> GroupId(const char* name) {
  const group* entry = getgrnam(name);
  return entry != nullptr ? std::optional<gid_t>(entry->gr_gid) : std::nullopt;
}
std::optional<Others> FindOthers() {
  const auto nobody = UserId("nobody");
  const auto daemon = UserId("daemon");
  const auto nogroup = GroupId("nogroup");
  const auto users = GroupId("users");
  // All four or none: a caller tests the result once and may then use every member. Group names
  // differ between systems, so a missing one makes the caller skip rather than fail.
  if (!nobody || !daemon || !nogroup || !users) return std::nullopt;
  return Others{{*nobody, *nogroup}, *daemon, *users};
}

// Runs `step` in a child process as `user` with primary group `group` and
// `groups` besides, and returns what it returned (-1 when the child could not
// become that user).
int RunAs(uid_t user, gid_t group, const std::vector<gid_t>& groups,
          const std::function<int()>& step) {
  // Root's ids given up with setuid cannot be taken back, so the change happens in a child and the
  // test process stays root. The child inherits the current folder, so relative paths mean the
  // same there; what the step changes in memory is lost to the parent.
  const pid_t child = fork();
  if (child == 0) {
    // The user comes last: once setuid has taken root's rights away, setgroups and setgid would be
    // refused. Setting the groups first also drops root's supplementary groups, which would
    // otherwise still grant access.
    if (setgroups(groups.size(), groups.data()) != 0 || setgid(group) != 0 || setuid(user) != 0) {
      _exit(255);
    }
    // _exit ends the child without running destructors or exit handlers, so the fixture's objects
    // are cleaned up by the parent alone. An exit status keeps the low 8 bits: a step's -2 arrives
    // as 254, and 255 is taken for the failed change of user.
    _exit(step());
  }
  int status = 0;
  // A child killed by a signal has no exit status and counts as -1 too, so a crash in a step
  // cannot pass for a result of 0.
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

class PosixFileSystemTest : public ::testing::Test {
 protected:
  // Declared before files_, so the scratch folder is set up first and taken down last.
  TempFolder folder_;
  // Keeps the folders it has found for the length of one test.
  PosixFileSystem files_;
  // Passed to call after call, so it is to be read right after one that returned false.
  FileError error_;
};

TEST_F(PosixFileSystemTest, ReadHeadStopsSoonAfterTheLineEndsAskedFor) {
  // ReadFrom counts line ends a block of 4096 bytes at a time. Lines(60) takes 531 bytes, so the
  // first block already holds the 60 line ends and the loop stops there, with more text than asked
  // for but far less than the file's 228894 bytes.
  const std::string big = Lines(20000);  // far more than one read's block
  WriteBytes("big", big);
  std::string head;
  ASSERT_TRUE(files_.ReadHead("big", 60, kNoByteLimit, &head, &error_));
  EXPECT_TRUE(big.starts_with(head));
  EXPECT_TRUE(head.starts_with(Lines(60)));
  EXPECT_LT(head.size(), big.size());

  // Fewer line ends than asked for: the read goes on to the end of the file and succeeds, and the
  // last line counts although no LF closes it.
  WriteBytes("small", Lines(3) + "no line end");
  ASSERT_TRUE(files_.ReadHead("small", 60, kNoByteLimit, &head, &error_));
  EXPECT_EQ(head, Lines(3) + "no line end");

  // No line asked for: nothing read, but only a readable regular file passes.
  ASSERT_TRUE(files_.ReadHead("big", 0, kNoByteLimit, &head, &error_));
  // With 0 line ends the read loop is never entered, and what the previous call left in head has
  // been cleared.
  EXPECT_EQ(head, "");
}

TEST_F(PosixFileSystemTest, ReadHeadStopsAtTheByteLimitWhateverTheLines) {
  // No line end at all, as in a file of zeros: the lines asked for never come.
  WriteBytes("zeros", std::string(100000, '\0'));
  std::string head;
  // The second read asks for no more than what is left of the limit: 4096 bytes, then 904, which
  // makes exactly 5000.
  ASSERT_TRUE(files_.ReadHead("zeros", 61, 5000, &head, &error_));
  EXPECT_EQ(head, std::string(5000, '\0'));
  WriteBytes("lines", Lines(100));
  // Here the lines end the read before the limit does: the whole file is 892 bytes and comes in
  // one block, with far more than 3 line ends.
  ASSERT_TRUE(files_.ReadHead("lines", 3, 5000, &head, &error_));
  EXPECT_TRUE(head.starts_with(Lines(3)));
  EXPECT_LE(head.size(), 5000u);
}

TEST_F(PosixFileSystemTest, ReadStreamTakesPipesAndDevicesButNoFolder) {
  WriteBytes("plain", "{\"copies\": \"2\"}");
  std::string contents;
  ASSERT_TRUE(files_.ReadStream("plain", 1000, &contents, &error_)) << error_.number;
  EXPECT_EQ(contents, "{\"copies\": \"2\"}");
  // Reaching the limit is no error: the call succeeds with the first 5 bytes, so a caller cannot
  // tell from the result alone that the file goes on.
  ASSERT_TRUE(files_.ReadStream("plain", 5, &contents, &error_));
  EXPECT_EQ(contents, "{\"cop");

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // Five bytes fit in the pipe's buffer, so the write returns although nobody reads yet.
  ASSERT_EQ(write(ends[1], "piped", 5), 5);
  // ReadStream reads until the end, and a pipe has an end only once no write end is open. Left
  // open, it would make the read after "piped" wait forever, since the limit of 1000 is not
  // reached.
  close(ends[1]);
  // The name under /dev/fd is a link the kernel provides, and its target is no path that could be
  // looked up; ReadFrom leaves out O_NOFOLLOW for such a link.
  ASSERT_TRUE(files_.ReadStream("/dev/fd/" + std::to_string(ends[0]), 1000, &contents, &error_))
      << error_.number;
  EXPECT_EQ(contents, "piped");
  close(ends[0]);
  ASSERT_TRUE(files_.ReadStream("/dev/null", 1000, &contents, &error_));
  EXPECT_EQ(contents, "");
  // This device never ends, so the byte limit is what stops the read.
  ASSERT_TRUE(files_.ReadStream("/dev/zero", 10, &contents, &error_));
  EXPECT_EQ(contents, std::string(10, '\0'));

  fs::create_directory("folder");
  EXPECT_FALSE(files_.ReadStream("folder", 1000, &contents, &error_));
  // Number 0 means that no system call failed: a folder can be opened for reading, and it is the
  // check of its kind after fstat that refuses it.
  EXPECT_EQ(error_.number, 0);
  EXPECT_EQ(error_.found, FileKind::kDirectory);
  EXPECT_FALSE(files_.ReadStream("missing", 1000, &contents, &error_));
  EXPECT_EQ(error_.number, ENOENT);
}

TEST_F(PosixFileSystemTest, ReadHeadRefusesWhatIsNoRegularFileAndNeverWaitsOnAFifo) {
  WriteBytes("plain", "text");
  fs::create_directory("folder");
  // A blocking open of a FIFO for reading waits until someone opens it for writing. ReadHead opens
  // with O_NONBLOCK, gets a descriptor at once and then refuses it by its kind.
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  const struct {
    const char* path;
    FileError expected;
  } cases[] = {
      {"folder", FileError::NotAFile(FileKind::kDirectory)},
      {"pipe", FileError::NotAFile(FileKind::kOther)},  // no writer: must not wait for one
      {"missing", FileError::System(ENOENT)},
      {"plain/inner", FileError::System(ENOTDIR)},
  };
  for (const auto& c : cases) {
    // With 0 lines nothing would be read in any case, so that round shows that the refusal comes
    // from the checks before the read loop.
    for (int line_ends : {0, 60}) {
      // Filled beforehand to show that a failed call empties it, also when the path itself cannot
      // be followed, as with "plain/inner".
      std::string head = "stale";
      FileError error;
      EXPECT_FALSE(files_.ReadHead(c.path, line_ends, kNoByteLimit, &head, &error)) << c.path;
      EXPECT_EQ(error.number, c.expected.number) << c.path;
      EXPECT_EQ(error.found, c.expected.found) << c.path;
      EXPECT_EQ(head, "") << c.path;
    }
  }
}

// What a failure is, as the callers decide on it, from the errors the disk
// itself gives.
TEST_F(PosixFileSystemTest, EachFailureTellsItsKind) {
  WriteBytes("plain", "text");
  fs::create_directory("folder");
  std::string head;
  // The rows with a plain system error expect found to be kRegular, the value it has when no other
  // kind was met.
  const struct {
    const char* name;
    std::function<bool(FileError*)> call;
    FileErrorKind kind;
    FileKind found;
  } cases[] = {
      {"a missing file read",
       [&](FileError* error) { return files_.ReadHead("missing", 0, kNoByteLimit, &head, error); },
       FileErrorKind::kMissing, FileKind::kRegular},
      {"a path through a file",
       [&](FileError* error) {
         return files_.ReadHead("plain/inner", 0, kNoByteLimit, &head, error);
       },
       FileErrorKind::kPathNotFound, FileKind::kRegular},
      {"a folder read",
       [&](FileError* error) { return files_.ReadHead("folder", 0, kNoByteLimit, &head, error); },
       FileErrorKind::kNotAFile, FileKind::kDirectory},
      {"a folder removed", [&](FileError* error) { return files_.Remove("folder", error); },
       FileErrorKind::kNotAFile, FileKind::kDirectory},
  };
  // The two folder rows reach the same kind by different ways: ReadHead refuses after looking at
  // the mode, while Remove passes on the error number of unlinkat.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileError error;
    EXPECT_FALSE(c.call(&error));
    EXPECT_EQ(error.kind, c.kind);
    EXPECT_EQ(error.found, c.found);
  }

  // Root may read anything: then another user tries.
  WriteBytes("secret", "text");
  ASSERT_EQ(chmod("secret", 0), 0);
  // Makes its own PosixFileSystem so that the folder is found with the rights of the user who
  // reads. A read that succeeds gives -2, which arrives as 254 through RunAs and so cannot be
  // mistaken for the kind expected.
  const auto read_kind = [] {
    PosixFileSystem files;
    FileError error;
    std::string bytes;
    if (files.ReadHead("secret", 0, kNoByteLimit, &bytes, &error)) return -2;
    return static_cast<int>(error.kind);
  };
  const std::optional<Others> others = FindOthers();
  // An ordinary user reads in this process and needs no other account, so the skip concerns root
  // alone.
  if (geteuid() == 0 && !others) GTEST_SKIP() << "no user nobody to read as";
  EXPECT_EQ(geteuid() == 0 ? RunAs(others->nobody.user, others->nobody.group, {}, read_kind)
                           : read_kind(),
            static_cast<int>(FileErrorKind::kNoPermission));
}

TEST_F(PosixFileSystemTest, ReplaceGivesANewFileTheModeTheUmaskAllows) {
  // A new file starts from 0666 less the umask: 0666 without 022 is 0644, and without 077 it is
  // 0600.
  for (const auto& [mask, mode] : {std::pair{022u, 0644u}, std::pair{077u, 0600u}}) {
    // Without this the second round would replace the first round's file and keep its 0644.
    fs::remove("KM.CNF");
    const mode_t old_mask = umask(mask);
    const bool replaced = files_.Replace("KM.CNF", "new", &error_);
    // The umask belongs to the whole process, so it is put back before an ASSERT can leave the
    // test.
    umask(old_mask);
    ASSERT_TRUE(replaced) << error_.number;
    EXPECT_EQ(ReadBytes("KM.CNF"), "new");
    EXPECT_EQ(Permissions("KM.CNF"), mode) << std::oct << mask;
    EXPECT_TRUE(LeftoverSaves(".").empty());
  }
}

// Only a file its owner could not read (one a failed chmod left at 0000, say)
// changes: what is written over it gets the owner's read and write back, so
// that KM, run by the owner, can read it.
TEST_F(PosixFileSystemTest, ReplaceKeepsTheOldFilesPermissionsAndGivesItsOwnerReadingBack) {
  // What decides is the owner's read bit, 0400. Where it is set the mode stays, so 0444 does not
  // become writable. Where it is missing 0600 is added and the rest kept: 0204 becomes 0604, and
  // 02070 becomes 02670 with its set-group-ID bit.
  const struct {
    unsigned old_mode;
    unsigned new_mode;
  } cases[] = {
      {0640, 0640}, {0666, 0666}, {0600, 0600}, {0444, 0444},
      {0000, 0600}, {0040, 0640}, {0204, 0604}, {02070, 02670},
  };
  for (const auto& c : cases) {
    // The last round may have left a file that its owner cannot write, such as 0444, so each round
    // starts with a new one. Replace itself has no such trouble: it renames over the file and
    // never opens it for writing.
    fs::remove("KM.CNF");
    WriteBytes("KM.CNF", "old");
    fs::permissions("KM.CNF", fs::perms(c.old_mode));
    ASSERT_TRUE(files_.Replace("KM.CNF", "new", &error_)) << error_.number;
    EXPECT_EQ(ReadBytes("KM.CNF"), "new");
    EXPECT_EQ(Permissions("KM.CNF"), c.new_mode) << std::oct << c.old_mode;
  }
}

TEST_F(PosixFileSystemTest, ASymbolicLinkIsReadAndReplacedThroughAndStays) {
  fs::create_directory("store");
  WriteBytes("store/real.cnf", "old");
  fs::create_symlink("store/real.cnf", "KM.CNF");
  std::string head;
  ASSERT_TRUE(files_.ReadHead("KM.CNF", 60, kNoByteLimit, &head, &error_)) << error_.number;
  EXPECT_EQ(head, "old");

  ASSERT_TRUE(files_.Replace("KM.CNF", "through the link", &error_)) << error_.number;
  // A rename onto the link's own name would have put a regular file in its place.
  EXPECT_TRUE(fs::is_symlink("KM.CNF"));
  EXPECT_EQ(ReadBytes("store/real.cnf"), "through the link");
  EXPECT_TRUE(LeftoverSaves(".").empty());
  // The temporary file is made beside the target but named after the link, so the default name
  // KM.CNF is the one to look for here, not real.cnf.
  EXPECT_TRUE(LeftoverSaves("store").empty());
}

TEST_F(PosixFileSystemTest, ReplaceRefusesWhatIsNoRegularFileAndLeavesIt) {
  fs::create_directory("folder");
  // A file inside shows that the folder was neither replaced nor emptied.
  WriteBytes("folder/inside", "keep");
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  EXPECT_FALSE(files_.Replace("folder", "new", &error_));
  EXPECT_EQ(error_.number, 0);
  EXPECT_EQ(error_.found, FileKind::kDirectory);
  EXPECT_EQ(ReadBytes("folder/inside"), "keep");

  EXPECT_FALSE(files_.Replace("pipe", "new", &error_));
  EXPECT_EQ(error_.number, 0);
  EXPECT_EQ(error_.found, FileKind::kOther);
  EXPECT_TRUE(fs::is_fifo("pipe"));
  // The refusal comes before a temporary file is created. Its name would have come from the path,
  // hence "folder" and "pipe" here.
  EXPECT_TRUE(LeftoverSaves(".", "folder").empty());
  EXPECT_TRUE(LeftoverSaves(".", "pipe").empty());
}

TEST_F(PosixFileSystemTest, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
  // Old and new contents differ in length, 522 and 531 bytes, and both exceed the limit of 64, so
  // a cut or half-written file could not pass for the old one.
  const std::string old_bytes = Lines(59);
  WriteBytes("KM.CNF", old_bytes);

  // A file size limit makes the write fail even for root; the signal it
  // raises by default would end the test.
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  // Only the soft limit is lowered. Raising it again up to the untouched hard limit needs no
  // privilege.
  small.rlim_cur = 64;  // well short of the file
  // With the signal ignored, write reports EFBIG instead, which Replace passes on after removing
  // its temporary file.
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool replaced = files_.Replace("KM.CNF", Lines(60), &error_);
  // Limit and handler are restored before the checks, so that nothing later in the process runs
  // into them.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  (void)signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(replaced);
  EXPECT_EQ(error_.number, EFBIG);
  EXPECT_EQ(ReadBytes("KM.CNF"), old_bytes);
  EXPECT_TRUE(LeftoverSaves(".").empty());
}

TEST_F(PosixFileSystemTest, ReplaceInAFolderThatIsGoneFails) {
  fs::create_directory("gone");
  // The process stays in the folder after its name is removed, but no file can be made there any
  // more, which the system reports as ENOENT.
  fs::current_path("gone");
  fs::remove(folder_.Path() / "gone");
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
    // 0 marks modes that prove nothing: the folder's depends on the umask, and a link's own mode
    // has no meaning on Linux.
    unsigned permissions;  // checked when not 0
  } cases[] = {
      {"plain", false, FileKind::kRegular, 0640}, {"folder", false, FileKind::kDirectory, 0},
      {"pipe", false, FileKind::kOther, 0600},    {"link", false, FileKind::kSymbolicLink, 0},
      {"link", true, FileKind::kRegular, 0640},
  };
  for (const auto& c : cases) {
    FileInfo info;
    // Lookup itself opens no file, so the FIFO needs no special care here.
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
  // symlink_status looks at the name itself and does not follow it.
  EXPECT_FALSE(fs::exists(fs::symlink_status("link")));
  EXPECT_EQ(ReadBytes("plain"), "text");

  const struct {
    const char* path;
    // The number is unlinkat's own. EISDIR for a folder is what Linux gives, where POSIX names
    // EPERM.
    int number;
  } cases[] = {{"missing", ENOENT}, {"plain/inner", ENOTDIR}, {"folder", EISDIR}};
  for (const auto& c : cases) {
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
  // Named after the link although it lies beside the target, as a save through the link would name
  // it.
  WriteBytes("store/.KM.CNF.save-x9Y8z7", "half a file beside the target");
  // Matches the prefix but is no regular file, so it has to stay.
  fs::create_directory(".KM.CNF.save-folder");
  // This file and the next are near misses: one lacks the leading dot and the ".save-" part, the
  // other carries another file's name.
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
  files_.RemoveLeftovers("shop/other.cnf");
  EXPECT_FALSE(fs::exists("shop/.other.cnf.save-q1W2e3"));
  EXPECT_TRUE(fs::exists("shop/.KM.CNF.save-q1W2e3"));
  // The same prefix as the one just removed, but in the outer folder: a path's leftovers are
  // sought in the folder the path leads to, not in the current one.
  EXPECT_TRUE(fs::exists(".other.cnf.save-a1B2c3"));
}

TEST_F(PosixFileSystemTest, RootKeepsTheOldFilesOwnerGroupAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give files to other users";
  const std::optional<Others> others = FindOthers();
  if (!others) GTEST_SKIP() << "no users nobody and daemon, or groups nogroup and users";
  const struct {
    Owner owner;
    unsigned mode;
  } cases[] = {
      {others->nobody, 0640},
      {{others->daemon, others->users}, 0600},
      {{0, others->users}, 0660},
      {others->nobody, 02640},  // set-ID bits survive the change of owner
  };
  for (const auto& c : cases) {
    // The mode appears in decimal in a failure message: 0640 reads as 416.
    SCOPED_TRACE(Describe(c.owner) + " " + std::to_string(c.mode));
    WriteBytes("KM.CNF", "old");
    ASSERT_EQ(chown("KM.CNF", c.owner.user, c.owner.group), 0);
    // After chown, since a change of owner may clear the set-ID bits that the last case needs.
    // Replace keeps to the same order on its temporary file.
    ASSERT_EQ(chmod("KM.CNF", c.mode), 0);
    ASSERT_TRUE(files_.Replace("KM.CNF", "new", &error_)) << error_.number;
    EXPECT_EQ(ReadBytes("KM.CNF"), "new");
    EXPECT_EQ(OwnerOf("KM.CNF"), c.owner) << Describe(OwnerOf("KM.CNF"));
    EXPECT_EQ(Permissions("KM.CNF"), c.mode);
  }
}

TEST_F(PosixFileSystemTest, ANewFileBelongsToItsFoldersOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give files to other users";
  const std::optional<Others> others = FindOthers();
  if (!others) GTEST_SKIP() << "no users nobody and daemon, or groups nogroup and users";
  fs::create_directory("shop");
  // The folder now belongs to another user than the one who saves, so a file left with its
  // creator's ids would show as root's.
  ASSERT_EQ(chown("shop", others->nobody.user, others->nobody.group), 0);
  ASSERT_TRUE(files_.Replace("shop/KM.CNF", "new", &error_)) << error_.number;
  EXPECT_EQ(OwnerOf("shop/KM.CNF"), others->nobody) << Describe(OwnerOf("shop/KM.CNF"));
}

// As a user who is not root: the owner of someone else's file cannot be
// kept, its group only where the user belongs to it, and a new file gets
// the folder's group where the user may give it.
TEST_F(PosixFileSystemTest, AUserKeepsAtLeastTheGroupOrWritesNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "root is needed to make files of several users";
  const std::optional<Others> others = FindOthers();
  if (!others) GTEST_SKIP() << "no users nobody and daemon, or groups nogroup and users";
  const uid_t user = others->nobody.user;
  const gid_t own_group = others->nobody.group;
  const gid_t shared = others->users;
  // The folder is the user's to write in, as a shop's folder is its staff's.
  ASSERT_EQ(chmod(folder_.Path().c_str(), 0777), 0);
  // A save over an old file is refused when neither its owner nor its group can be kept. With the
  // group kept, another's file becomes the user's. The user's own file is written even though its
  // group is lost. A new file has no owner to keep, so it is written in both cases.
  const struct {
    const char* name;
    Owner old_owner;  // of the file before; user -1: no file
    std::vector<gid_t> groups;
    bool written;
    Owner new_owner;
  } cases[] = {
      {"another's file, a group of the user's",
       {others->daemon, shared},
       {shared},
       true,
       {user, shared}},
      {"another's file, a group not the user's",
       {others->daemon, shared},
       {},
       false,
       {others->daemon, shared}},
      {"the user's own file, a group not the user's", {user, shared}, {}, true, {user, own_group}},
      {"a new file in a folder of a group of the user's",
       {static_cast<uid_t>(-1), 0},
       {shared},
       true,
       {user, shared}},
      {"a new file in a folder of a group not the user's",
       {static_cast<uid_t>(-1), 0},
       {},
       true,
       {user, own_group}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all("shop");
    fs::create_directory("shop");
    ASSERT_EQ(chmod("shop", 0777), 0);
    // The folder belongs to a third party and carries the shared group; its mode 0777 lets the
    // user create files there without belonging to that group.
    ASSERT_EQ(chown("shop", others->daemon, shared), 0);
    const bool had_file = c.old_owner.user != static_cast<uid_t>(-1);
    if (had_file) {
      WriteBytes("shop/KM.CNF", "old");
      ASSERT_EQ(chown("shop/KM.CNF", c.old_owner.user, c.old_owner.group), 0);
      ASSERT_EQ(chmod("shop/KM.CNF", 0664), 0);
    }
    // The child's own object finds "shop" anew, as that user and after this round's rebuilding.
    // The outcomes are 0 for written, 1 for refused because the owner cannot be kept, and 2 for
    // any other failure, which no case expects.
    const int outcome = RunAs(user, own_group, c.groups, [] {
      PosixFileSystem files;
      FileError error;
      if (files.Replace("shop/KM.CNF", "new", &error)) return 0;
      return error.refusal == FileRefusal::kOwnerNotKept && error.number == EPERM ? 1 : 2;
    });
    EXPECT_EQ(outcome, c.written ? 0 : 1);
    EXPECT_EQ(ReadBytes("shop/KM.CNF"), c.written ? "new" : "old");
    EXPECT_EQ(OwnerOf("shop/KM.CNF"), c.new_owner) << Describe(OwnerOf("shop/KM.CNF"));
    if (had_file) {
      // Holds for both outcomes: a written file takes over the old mode, and a refused one was not
      // touched.
      EXPECT_EQ(Permissions("shop/KM.CNF"), 0664u);
    }
    EXPECT_TRUE(LeftoverSaves("shop").empty());
  }
}

// A link is followed when it is the writer's or belongs to its target's
// owner, as the kernel's protected symbolic links allow; a link another user
// made to a file of the writer's is not, and nothing is written.
TEST_F(PosixFileSystemTest, RootFollowsOnlyLinksOfItsOwnOrOfTheTargetsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "links of other users need root to make";
  const std::optional<Others> others = FindOthers();
  if (!others) GTEST_SKIP() << "no users nobody and daemon, or groups nogroup and users";
  const Owner root{0, 0};
  const Owner& shop = others->nobody;
  const struct {
    const char* name;
    Owner link;
    Owner target;
    bool followed;
  } cases[] = {
      {"a shop user's link to a file of root's", shop, root, false},
      {"root's link to a shop's file", root, shop, true},
      {"a shop user's link to the user's own file", shop, shop, true},
      {"root's link to root's file", root, root, true},
      {"another user's link to a shop's file", {others->daemon, shop.group}, shop, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all("store");
    fs::remove("KM.CNF");
    fs::create_directory("store");
    WriteBytes("store/passwd", "root:x:0:0");
    // chown follows links and lchown does not; the target and the link each get their owner
    // separately, so the pair under test is exact.
    ASSERT_EQ(chown("store/passwd", c.target.user, c.target.group), 0);
    fs::create_symlink("store/passwd", "KM.CNF");
    ASSERT_EQ(lchown("KM.CNF", c.link.user, c.link.group), 0);
    // Planted where a save through the link would leave its temporary file, for the check of
    // RemoveLeftovers below.
    WriteBytes("store/.KM.CNF.save-a1B2c3", "half a file");

    const bool replaced = files_.Replace("KM.CNF", "settings", &error_);
    EXPECT_EQ(replaced, c.followed);
    // The link remains in both outcomes: followed, it is written through; refused, it is not
    // replaced by a file either.
    EXPECT_TRUE(fs::is_symlink("KM.CNF"));
    EXPECT_EQ(OwnerOf("store/passwd"), c.target);
    EXPECT_EQ(ReadBytes("store/passwd"), c.followed ? "settings" : "root:x:0:0");
    if (!c.followed) {
      EXPECT_EQ(error_.refusal, FileRefusal::kLinkNotTrusted);
      EXPECT_EQ(error_.number, EACCES);
    }
    // Nor are leftovers removed beside a target a save would not reach.
    files_.RemoveLeftovers("KM.CNF");
    EXPECT_EQ(LeftoverSaves("store").size(), c.followed ? 0u : 1u);
  }
  // Through a chain, every link counts.
  fs::remove_all("store");
  fs::remove("KM.CNF");
  fs::create_directory("store");
  WriteBytes("store/passwd", "root:x:0:0");
  fs::create_symlink("passwd", "store/inner");
  // KM.CNF is root's link to store/inner, a shop user's link to a file of root's. The first step
  // alone would be allowed; the second makes the whole save fail.
  ASSERT_EQ(lchown("store/inner", shop.user, shop.group), 0);
  fs::create_symlink("store/inner", "KM.CNF");
  EXPECT_FALSE(files_.Replace("KM.CNF", "settings", &error_));
  EXPECT_EQ(ReadBytes("store/passwd"), "root:x:0:0");
}

TEST_F(PosixFileSystemTest, ReplaceWorksOnAFileInAnotherFolder) {
  fs::create_directory("shop");
  WriteBytes("shop/other.cnf", "old");
  ASSERT_TRUE(files_.Replace("shop/other.cnf", "new", &error_)) << error_.number;
  EXPECT_EQ(ReadBytes("shop/other.cnf"), "new");
  EXPECT_TRUE(LeftoverSaves("shop", "other.cnf").empty());
  // The temporary file belongs in the target's folder, not the current one: there the rename stays
  // within a folder and can take the old file's place in one step.
  EXPECT_TRUE(LeftoverSaves(".", "other.cnf").empty());
}

// Root working on a path through a shop's folder takes no step, into a
// folder or through a link, from a user's to someone else's: neither to
// another tenant's folder nor to one of root's. Reads and writes alike, and
// nothing is made or changed where the path was led.
TEST_F(PosixFileSystemTest, NoStepFromAUsersFolderOrLinkLeadsIntoAnothersOrRoots) {
  if (geteuid() != 0) GTEST_SKIP() << "folders of other users need root to make";
  const std::optional<Others> others = FindOthers();
  if (!others) GTEST_SKIP() << "no users nobody and daemon, or groups nogroup and users";
  const Owner shop = others->nobody;
  const Owner tenant{others->daemon, others->users};
  // Absolute link targets need the full path of the scratch folder.
  const fs::path top = folder_.Path();
  const auto make_folder = [](const fs::path& path, const Owner& owner) {
    // Parents that are missing are made too, but only the last folder changes owner: "home" stays
    // root's while "home/shop" becomes the shop's. A failed ASSERT in this lambda leaves the
    // lambda only, not the test.
    fs::create_directories(path);
    ASSERT_EQ(chown(path.c_str(), owner.user, owner.group), 0);
  };
  const auto make_link = [](const std::string& target, const fs::path& link, const Owner& owner) {
    // A relative target counts from the folder the link is in: "../other" in home/shop leads to
    // home/other.
    fs::create_symlink(target, link);
    ASSERT_EQ(lchown(link.c_str(), owner.user, owner.group), 0);
  };
  // Two paths are to be followed and five refused. In the one with "..", the three steps up from
  // home/shop/kova pass home/shop and home and end in the top folder, from where etc, a folder of
  // root's, would be entered.
  const struct {
    const char* name;
    std::function<void()> make;  // builds what "home/shop/kova" or "shops/kova" is
    const char* path;
    bool followed;
  } cases[] = {
      {"a shop's link to another tenant's folder",
       [&] { make_link("../other", "home/shop/kova", shop); }, "home/shop/kova/KM.CNF", false},
      {"a shop's absolute link to another tenant's folder",
       [&] { make_link((top / "home/other").string(), "home/shop/kova", shop); },
       "home/shop/kova/KM.CNF", false},
      {"a shop's link to a folder of root's",
       [&] { make_link((top / "etc").string(), "home/shop/kova", shop); }, "home/shop/kova/KM.CNF",
       false},
      {"another tenant's folder inside the shop's", [&] { make_folder("home/shop/kova", tenant); },
       "home/shop/kova/KM.CNF", false},
      {"up from the shop's folder into root's", [&] { make_folder("home/shop/kova", shop); },
       "home/shop/kova/../../../etc/KM.CNF", false},
      {"a shop's link to its own folder",
       [&] {
         // Link and folder have the same owner, so following the link does not leave that user's
         // reach.
         make_folder("home/shop/kova.real", shop);
         make_link("kova.real", "home/shop/kova", shop);
       },
       "home/shop/kova/KM.CNF", true},
      {"root's link to a shop's folder",
       [&] {
         // The link is root's own, so root chose where it leads; going down from root's folders
         // into a user's is allowed.
         make_folder("home/shop/kova.real", shop);
         fs::create_directory("shops");
         make_link((top / "home/shop/kova.real").string(), "shops/kova", {0, 0});
       },
       "shops/kova/KM.CNF", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all("home");
    fs::remove_all("etc");
    fs::remove_all("shops");
    make_folder("home/shop", shop);
    make_folder("home/other", tenant);
    WriteBytes("home/other/KM.CNF", "another tenant's");
    fs::create_directory("etc");
    c.make();

    PosixFileSystem files;  // each case finds its folders anew
    FileError write_error;
    // The save comes first, so that the read after it finds "written" where the path is followed.
    // No KM.CNF is laid out there beforehand.
    EXPECT_EQ(files.Replace(c.path, "written", &write_error), c.followed) << write_error.number;
    std::string head;
    FileError read_error;
    EXPECT_EQ(files.ReadHead(c.path, 60, kNoByteLimit, &head, &read_error), c.followed)
        << read_error.number;
    if (c.followed) {
      EXPECT_EQ(head, "written");
      EXPECT_EQ(ReadBytes("home/shop/kova.real/KM.CNF"), "written");
    } else {
      // Both calls must name the same reason, since both find their folder by the same walk.
      for (const FileError& error : {read_error, write_error}) {
        EXPECT_EQ(error.refusal, FileRefusal::kPathNotTrusted);
        EXPECT_EQ(error.number, EACCES);
      }
      EXPECT_EQ(head, "");
    }
    EXPECT_EQ(ReadBytes("home/other/KM.CNF"), "another tenant's");
    // For the paths that lead to etc, an empty folder shows that neither a new file nor a
    // temporary one was made there.
    EXPECT_TRUE(fs::is_empty("etc"));
    EXPECT_EQ(LeftoverSaves("home/other").size(), 0u);
  }
}

// Reading follows a link at the name by the same rule as writing: root
// reads nothing of a root-only file through a link a shop's user made.
TEST_F(PosixFileSystemTest, RootReadsNothingThroughAnotherUsersLinkToAFileOfRoots) {
  if (geteuid() != 0) GTEST_SKIP() << "links of other users need root to make";
  const std::optional<Others> others = FindOthers();
  if (!others) GTEST_SKIP() << "no users nobody and daemon, or groups nogroup and users";
  WriteBytes("shadow", "root:$6$secret:19000::::::\n");
  ASSERT_EQ(chmod("shadow", 0600), 0);
  fs::create_symlink(folder_.Path() / "shadow", "KM.CNF");
  ASSERT_EQ(lchown("KM.CNF", others->nobody.user, others->nobody.group), 0);
  // Gives three methods with different parameters one signature, so that one loop can make the
  // same demands on them.
  const struct {
    const char* name;
    std::function<bool(std::string*, FileError*)> read;
  } reads[] = {
      {"ReadHead",
       [&](std::string* bytes, FileError* error) {
         return files_.ReadHead("KM.CNF", 60, kNoByteLimit, bytes, error);
       }},
      {"ReadStream",
       [&](std::string* bytes, FileError* error) {
         return files_.ReadStream("KM.CNF", 1000, bytes, error);
       }},
      {"Lookup",
       [&](std::string* bytes, FileError* error) {
         FileInfo info;
         // Lookup returns no bytes; clearing them here lets the check for emptiness below apply to
         // this row as well.
         bytes->clear();
         return files_.Lookup("KM.CNF", true, &info, error);
       }},
  };
  for (const auto& r : reads) {
    SCOPED_TRACE(r.name);
    std::string bytes = "stale";
    FileError error;
    EXPECT_FALSE(r.read(&bytes, &error));
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(error.refusal, FileRefusal::kLinkNotTrusted);
  }
  // Root's own link is root's choice.
  ASSERT_EQ(lchown("KM.CNF", 0, 0), 0);
  std::string bytes;
  EXPECT_TRUE(files_.ReadHead("KM.CNF", 60, kNoByteLimit, &bytes, &error_)) << error_.number;
  EXPECT_EQ(bytes, "root:$6$secret:19000::::::\n");
}

// The folder is found at the first call that names it: swapped for another
// afterwards, every later call still works in the one first found.
TEST_F(PosixFileSystemTest, LaterCallsWorkInTheFolderFirstFoundWhateverTheNameLeadsToSince) {
  fs::create_directory("shop");
  WriteBytes("shop/KM.CNF", "the shop's");
  fs::create_directory("other");
  WriteBytes("other/KM.CNF", "another's");
  std::string head;
  // This first call opens "shop" and keeps its descriptor, which the calls after the swap use.
  ASSERT_TRUE(files_.ReadHead("shop/KM.CNF", 60, kNoByteLimit, &head, &error_));
  EXPECT_EQ(head, "the shop's");

  // A descriptor stays with its folder through a rename, so files_ goes on in shop.first while the
  // name "shop" now leads to other.
  fs::rename("shop", "shop.first");
  fs::create_directory_symlink("other", "shop");
  WriteBytes("shop.first/.KM.CNF.save-a1B2c3", "half a file");
  WriteBytes("other/.KM.CNF.save-a1B2c3", "another's half");
  // The same temporary name lies in both folders; the one in shop.first must go and the one in
  // other must stay.
  files_.RemoveLeftovers("shop/KM.CNF");
  ASSERT_TRUE(files_.Replace("shop/KM.CNF", "changed", &error_)) << error_.number;
  ASSERT_TRUE(files_.ReadHead("shop/KM.CNF", 60, kNoByteLimit, &head, &error_));
  EXPECT_EQ(head, "changed");
  // Read by plain path, without files_, to show which of the two folders the save reached.
  EXPECT_EQ(ReadBytes("shop.first/KM.CNF"), "changed");
  EXPECT_TRUE(LeftoverSaves("shop.first").empty());
  EXPECT_EQ(ReadBytes("other/KM.CNF"), "another's");
  EXPECT_EQ(ReadBytes("other/.KM.CNF.save-a1B2c3"), "another's half");
  ASSERT_TRUE(files_.Remove("shop/KM.CNF", &error_));
  EXPECT_FALSE(fs::exists("shop.first/KM.CNF"));
  EXPECT_EQ(ReadBytes("other/KM.CNF"), "another's");
}

// A folder its owner may write in but not list (mode 0311) cannot be opened
// to be synced after the rename; the save is put on disk all the same, and
// says so.
TEST_F(PosixFileSystemTest, AFolderItsOwnerCannotListIsSavedInto) {
  if (geteuid() != 0) GTEST_SKIP() << "root is needed to make files of another user";
  const std::optional<Others> others = FindOthers();
  if (!others) GTEST_SKIP() << "no users nobody and daemon, or groups nogroup and users";
  // The child runs as nobody and must be able to pass through the scratch folder to reach "shop".
  ASSERT_EQ(chmod(folder_.Path().c_str(), 0755), 0);
  fs::create_directory("shop");
  WriteBytes("shop/KM.CNF", "old");
  ASSERT_EQ(chown("shop/KM.CNF", others->nobody.user, others->nobody.group), 0);
  ASSERT_EQ(chown("shop", others->nobody.user, others->nobody.group), 0);
  // Mode 0311 gives the owner writing and searching but no reading: files can be created and
  // renamed, but opening the folder itself to read fails with EACCES. SyncFolder then opens the
  // renamed file and calls syncfs on it.
  ASSERT_EQ(chmod("shop", 0311), 0);
  const int outcome = RunAs(others->nobody.user, others->nobody.group, {}, [] {
    PosixFileSystem files;
    FileError error;
    if (files.Replace("shop/KM.CNF", "new", &error)) return 0;
    // Tells a save that was renamed into place but not synced (1) from one that failed earlier
    // (2).
    return error.in_place ? 1 : 2;
  });
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(ReadBytes("shop/KM.CNF"), "new");
  // The parent is still root, so it can list the folder in spite of its mode.
  EXPECT_TRUE(LeftoverSaves("shop").empty());
}

}  // namespace
}  // namespace km
