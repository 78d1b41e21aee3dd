#include "support/journal_socket.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace km::testing {

namespace {

sockaddr_un AddressOf(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() < sizeof address.sun_path) {
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  }
  return address;
}

const sockaddr* AsSockaddr(const sockaddr_un& address) {
  return reinterpret_cast<const sockaddr*>(&address);  // NOLINT(*-reinterpret-cast)
}

// The whole content of a memory file handed over with a datagram.
std::string ReadWhole(int fd) {
  std::string bytes;
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t got = pread(fd, buffer, sizeof buffer, at);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
    at += got;
  }
  return bytes;
}

// Whether the mount at `target` is shared with other namespaces, as its line
// in mountinfo says ("shared:N" among its optional fields).
bool MountIsShared(const std::string& target) {
  std::ifstream mounts("/proc/self/mountinfo");
  std::string line;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    fields >> id >> parent >> device >> root >> point;
    if (point != target) continue;
    for (std::string field; fields >> field && field != "-";) {
      if (field.starts_with("shared:")) return true;
    }
  }
  return false;
}

// Makes every mount of this namespace private, so that nothing mounted here
// reaches the machine's. Under a chroot whose root is no mount point "/"
// cannot be named (EINVAL), and the mount it lies on is out of sight: then
// `*check_after` says to look at the new mount itself once it is made.
bool MakeMountsPrivate(bool* check_after) {
  *check_after = false;
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) return true;
  if (errno != EINVAL) return false;
  *check_after = true;
  return true;
}

}  // namespace

std::optional<JournalEntry> ParseNativeJournal(std::string_view bytes) {
  JournalEntry entry;
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = bytes.substr(at, end - at);
    if (const size_t equals = line.find('='); equals != std::string_view::npos) {
      entry.push_back({std::string(line.substr(0, equals)), std::string(line.substr(equals + 1))});
      at = end + 1;
      continue;
    }
    // The binary form: the name alone on its line, then the length.
    at = end + 1;
    if (bytes.size() - at < 8) return std::nullopt;
    std::uint64_t size = 0;
    for (int i = 7; i >= 0; --i) size = size << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    at += 8;
    if (bytes.size() - at < size + 1 || bytes[at + size] != '\n') return std::nullopt;
    entry.push_back({std::string(line), std::string(bytes.substr(at, size))});
    at += size + 1;
  }
  return entry;
}

JournalSocket::JournalSocket(std::filesystem::path path) : path_(std::move(path)) {
  fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = AddressOf(path_);
  if (fd_ >= 0 && bind(fd_, AsSockaddr(address), sizeof address) != 0) {
    ADD_FAILURE() << "cannot bind " << path_ << ": " << std::strerror(errno);
    (void)close(fd_);
    fd_ = -1;
  }
  // journald's socket is writable by everyone, and the programs may run as
  // another user.
  if (fd_ >= 0) (void)chmod(path_.c_str(), 0666);
}

JournalSocket::~JournalSocket() {
  Close();
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

std::optional<JournalEntry> JournalSocket::Receive(std::chrono::milliseconds wait) {
  if (fd_ < 0) return std::nullopt;
  pollfd ready{fd_, POLLIN, 0};
  if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return std::nullopt;
  std::string bytes(1 << 20, '\0');
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  iovec data{bytes.data(), bytes.size()};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  const ssize_t got = recvmsg(fd_, &message, MSG_CMSG_CLOEXEC);
  if (got < 0) {
    ADD_FAILURE() << "recvmsg: " << std::strerror(errno);
    return std::nullopt;
  }
  bytes.resize(static_cast<size_t>(got));
  if (const cmsghdr* header = CMSG_FIRSTHDR(&message);
      header != nullptr && header->cmsg_type == SCM_RIGHTS) {
    int fd = -1;
    std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
    EXPECT_TRUE(bytes.empty()) << "a memory file comes without a payload";
    EXPECT_EQ(fcntl(fd, F_GET_SEALS) & F_SEAL_WRITE, F_SEAL_WRITE) << "journald takes sealed ones";
    bytes = ReadWhole(fd);
    (void)close(fd);
  }
  std::optional<JournalEntry> entry = ParseNativeJournal(bytes);
  if (!entry) ADD_FAILURE() << "no native protocol: " << bytes;
  return entry;
}

std::vector<JournalEntry> JournalSocket::ReceiveWaiting() {
  std::vector<JournalEntry> entries;
  while (std::optional<JournalEntry> entry = Receive(std::chrono::milliseconds(0))) {
    entries.push_back(std::move(*entry));
  }
  return entries;
}

void JournalSocket::Fill() {
  const sockaddr_un address = AddressOf(path_);
  const char datagram[] = "MESSAGE=filler\n";
  // Each sender's own buffer holds what it sent until it is read, so it
  // takes several senders to reach the limit of the queue itself; full is
  // when a fresh sender is refused.
  for (int senders = 0; senders < 1000; ++senders) {
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ASSERT_GE(fd, 0);
    fillers_.push_back(fd);
    int sent = 0;
    while (sendto(fd, datagram, sizeof datagram - 1, 0, AsSockaddr(address), sizeof address) >= 0) {
      ++sent;
    }
    ASSERT_EQ(errno, EAGAIN) << std::strerror(errno);
    if (sent == 0) return;
  }
  FAIL() << "the queue of " << path_ << " never filled";
}

void JournalSocket::Close() {
  for (const int fd : fillers_) (void)close(fd);
  fillers_.clear();
  if (fd_ >= 0) (void)close(fd_);
  fd_ = -1;
}

PrivateJournalSocket::PrivateJournalSocket() {
  machine_namespace_ = open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
  machine_root_ = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  machine_folder_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const std::string tmpfs = std::filesystem::is_directory("/run/systemd") ? "/run/systemd" : "/run";
  const char* step = nullptr;
  bool check_after = false;
  if (machine_namespace_ < 0 || machine_root_ < 0 || machine_folder_ < 0) {
    step = "cannot keep the machine's namespace";
  } else if (unshare(CLONE_NEWNS) != 0) {
    step = "unshare(CLONE_NEWNS), which needs root";
  } else if (!MakeMountsPrivate(&check_after)) {
    step = "private propagation";
  } else if (mount("tmpfs", tmpfs.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0) {
    step = "a tmpfs on /run/systemd";
  } else if (check_after && MountIsShared(tmpfs)) {
    // Taken away again at once, which takes its copies with it.
    (void)umount2(tmpfs.c_str(), MNT_DETACH);
    errno = EXDEV;
    step = "the tmpfs would be seen outside this namespace (a shared mount under the chroot)";
  } else if (mkdir("/run/systemd", 0755) != 0 && errno != EEXIST) {
    step = "mkdir /run/systemd";
  } else if (mkdir("/run/systemd/journal", 0755) != 0) {
    step = "mkdir /run/systemd/journal";
  }
  if (step != nullptr) {
    why_ = std::string(step) + ": " + std::strerror(errno);
    return;
  }
  socket_ = std::make_unique<JournalSocket>("/run/systemd/journal/socket");
}

PrivateJournalSocket::~PrivateJournalSocket() {
  socket_.reset();
  if (machine_namespace_ >= 0) {
    // Back to the machine's mounts; the private ones go with the namespace.
    EXPECT_EQ(setns(machine_namespace_, CLONE_NEWNS), 0) << std::strerror(errno);
    (void)close(machine_namespace_);
  }
  if (machine_root_ >= 0) {
    // setns takes the root to the namespace's own, out of a chroot: back in.
    EXPECT_EQ(fchdir(machine_root_), 0);
    EXPECT_EQ(chroot("."), 0) << std::strerror(errno);
    (void)close(machine_root_);
  }
  if (machine_folder_ >= 0) {
    EXPECT_EQ(fchdir(machine_folder_), 0);
    (void)close(machine_folder_);
  }
}

void PrivateJournalSocket::Remove() { socket_.reset(); }

}  // namespace km::testing
