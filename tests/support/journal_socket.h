#pragma once
// A datagram socket of the test's own where a program sends its journal
// entries, read back and parsed as journald parses its native protocol; and
// journald's own socket path taken over for a test, in a mount namespace of
// the test's own, since libsystemd and our programs have no variable that
// moves it.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/journal.h"

namespace km::testing {

// One datagram of the native protocol as its entry: NAME=value lines and the
// binary form (NAME, line feed, 64-bit little-endian length, value, line
// feed). Nothing when the bytes are not in that form.
std::optional<JournalEntry> ParseNativeJournal(std::string_view bytes);

class JournalSocket {
 public:
  // Bound at `path`, which must not exist yet.
  explicit JournalSocket(std::filesystem::path path);
  ~JournalSocket();
  JournalSocket(const JournalSocket&) = delete;
  JournalSocket& operator=(const JournalSocket&) = delete;

  bool Bound() const { return fd_ >= 0; }
  const std::filesystem::path& Path() const { return path_; }

  // The next entry that came, waiting up to `wait` for it; one handed over
  // as a sealed memory file is read from it. Nothing when none came in time;
  // a datagram that is no native protocol fails the test.
  std::optional<JournalEntry> Receive(std::chrono::milliseconds wait);
  // Every entry that has come and is waiting, without waiting for more.
  std::vector<JournalEntry> ReceiveWaiting();

  // Sends until the socket's queue takes no more, as journald's queue that
  // lags behind: a sender that does not wait then gets EAGAIN.
  void Fill();

  // Closes the socket and leaves its file: a journal nobody listens on.
  void Close();

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  std::vector<int> fillers_;
};

// journald's socket path, /run/systemd/journal/socket, bound by the test:
// the test process enters a mount namespace of its own (private propagation,
// a tmpfs on /run/systemd), so the programs it starts send there; it comes
// back to the machine's namespace at the end. Needs root; Why() says what
// failed when it could not be set up.
class PrivateJournalSocket {
 public:
  PrivateJournalSocket();
  ~PrivateJournalSocket();
  PrivateJournalSocket(const PrivateJournalSocket&) = delete;
  PrivateJournalSocket& operator=(const PrivateJournalSocket&) = delete;

  bool Ready() const { return socket_ != nullptr && socket_->Bound(); }
  const std::string& Why() const { return why_; }
  JournalSocket& Socket() { return *socket_; }
  // Takes the socket away again: no journal at all.
  void Remove();

 private:
  int machine_namespace_ = -1;
  int machine_root_ = -1;
  int machine_folder_ = -1;
  std::unique_ptr<JournalSocket> socket_;
  std::string why_;
};

}  // namespace km::testing
