#include "system/write_all.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace km {
namespace {

// Both ends of a pipe, closed at the end of the test.
struct Pipe {
  Pipe() { EXPECT_EQ(pipe(ends), 0); }
  ~Pipe() {
    for (int end : ends) {
      if (end >= 0) close(end);
    }
  }
  int ends[2] = {-1, -1};
};

std::string ReadUpTo(int fd, size_t size) {
  std::string bytes;
  char chunk[4096];
  while (bytes.size() < size) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0) break;
    bytes.append(chunk, static_cast<size_t>(got));
  }
  return bytes;
}

TEST(WriteAll, WritesEveryByteThroughShortWrites) {
  Pipe job;
  // Larger than a pipe holds at once: the reader empties it while the loop
  // goes on after each short write.
  std::string bytes(300000, 'x');
  for (size_t i = 0; i < bytes.size(); i += 7) bytes[i] = static_cast<char>('a' + i % 26);
  const pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    close(job.ends[1]);
    const std::string got = ReadUpTo(job.ends[0], bytes.size());
    _exit(got == bytes ? 0 : 1);
  }
  close(job.ends[0]);
  job.ends[0] = -1;
  EXPECT_EQ(WriteAll(job.ends[1], bytes.data(), bytes.size()), 0);
  close(job.ends[1]);
  job.ends[1] = -1;
  int status = 0;
  ASSERT_EQ(waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader saw other bytes";
}

TEST(WriteAll, GivesTheErrorNumberOfTheFailedWrite) {
  EXPECT_EQ(WriteAll(-1, "x", 1), EBADF);

  Pipe gone;
  close(gone.ends[0]);
  gone.ends[0] = -1;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGPIPE, &ignore, &previous), 0);
  const int error = WriteAll(gone.ends[1], "job", 3);
  sigaction(SIGPIPE, &previous, nullptr);
  EXPECT_EQ(error, EPIPE);
}

TEST(WriteAll, NothingToWriteSucceedsWithoutAWrite) {
  EXPECT_EQ(WriteAll(-1, "", 0), 0);  // a write on -1 would fail
}

}  // namespace
}  // namespace km
