#include "support/silent_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace km::testing {

SilentSocket::SilentSocket(const std::filesystem::path& path) {
  const std::string name = path.string();
  sockaddr_un where{};
  where.sun_family = AF_UNIX;
  if (name.size() >= sizeof(where.sun_path)) {
    failure_ = "socket path too long: " + name;
    return;
  }
  name.copy(where.sun_path, name.size());
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The kernel completes each connection in the backlog; nobody accepts it,
  // so nothing is ever read or answered.
  if (fd_ < 0 || bind(fd_, reinterpret_cast<const sockaddr*>(&where), sizeof(where)) != 0 ||
      listen(fd_, 16) != 0) {
    failure_ = "cannot listen at " + name + ": " + std::strerror(errno);
    return;
  }
  address_ = "unix:path=" + name;
}

SilentSocket::~SilentSocket() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace km::testing
