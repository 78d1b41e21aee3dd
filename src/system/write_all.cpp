/*
 * Calls write() again from the offset reached until the buffer is out or an error ends it.
 */
#include "system/write_all.h"

#include <errno.h>
#include <unistd.h>

namespace km {

int WriteAll(int fd, const char* data, std::size_t size) noexcept {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = write(fd, data + done, size - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    // After 3 of 10 bytes, the next write starts at data + 3 and asks for 7.
    done += static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace km
