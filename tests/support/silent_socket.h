#pragma once
// A Unix socket that takes every connection and never says a word, as a bus
// daemon that hangs would: its D-Bus address leads a client into a greeting
// that gets no answer.

#include <filesystem>
#include <string>

namespace km::testing {

class SilentSocket {
 public:
  // Listens at `path`; Failure() says why not.
  explicit SilentSocket(const std::filesystem::path& path);
  ~SilentSocket();
  SilentSocket(const SilentSocket&) = delete;
  SilentSocket& operator=(const SilentSocket&) = delete;

  const std::string& Failure() const { return failure_; }
  // "unix:path=...", for DBUS_SYSTEM_BUS_ADDRESS.
  const std::string& Address() const { return address_; }

 private:
  int fd_ = -1;
  std::string address_;
  std::string failure_;
};

}  // namespace km::testing
