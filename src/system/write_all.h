#pragma once
// The one loop that writes a whole buffer to a blocking descriptor: the
// settings file and the bytes that give the terminal back go through it (the
// print job is written without blocking, under the spooler's time limit).

#include <cstddef>

namespace km {

// Writes the `size` bytes at `data` to `fd`, going on after a short write and
// after EINTR. Returns 0, or the errno of the write that failed (EIO for a
// write that took nothing, so that the loop can never spin). Only write() is
// called and no memory is allocated, so a signal handler may use it too.
int WriteAll(int fd, const char* data, std::size_t size) noexcept;

}  // namespace km
