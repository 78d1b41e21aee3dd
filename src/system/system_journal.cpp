#include "system/system_journal.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "system/descriptor.h"
#include "system/write_all.h"

namespace km {

namespace {

void AppendLittleEndian64(std::string& bytes, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) {
    bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

// Whether the failure of a send means that no journal is there at all: no
// socket at the path (or no /run/systemd), or a socket nobody reads.
bool NoJournalThere(int error) {
  return error == ENOENT || error == ENOTDIR || error == ECONNREFUSED;
}

// Sends `bytes` in a sealed memory file, for an entry too large for one
// datagram: journald reads the entry from the file it is handed.
int SendInMemoryFile(int socket, const sockaddr_un& address, socklen_t length,
                     const std::string& bytes) {
  const Descriptor file(memfd_create("journal-entry", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!file.Valid()) return errno;
  if (const int error = WriteAll(file.Get(), bytes.data(), bytes.size()); error != 0) return error;
  if (fcntl(file.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) <
      0) {
    return errno;
  }
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_name = const_cast<sockaddr_un*>(&address);  // NOLINT(*-const-cast): sendmsg's type
  message.msg_namelen = length;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* const header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof(int));
  const int fd = file.Get();
  std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
  while (sendmsg(socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

struct JournalClose {
  const SdJournalFunctions* sd = nullptr;
  void operator()(sd_journal* journal) const { sd->close(journal); }
};
using OpenJournal = std::unique_ptr<sd_journal, JournalClose>;

// sd-journal's failure, its error number negated.
JournalReadFailure Failed(int negative_errno) {
  return {JournalReadFailure::Kind::kSystem, -negative_errno};
}

}  // namespace

std::string NativeJournalDatagram(const JournalEntry& entry) {
  std::string bytes;
  for (const JournalField& field : entry) {
    bytes += field.name;
    if (field.value.find('\n') == std::string::npos) {
      bytes += '=';
      bytes += field.value;
    } else {
      bytes += '\n';
      AppendLittleEndian64(bytes, field.value.size());
      bytes += field.value;
    }
    bytes += '\n';
  }
  return bytes;
}

SystemJournal::SystemJournal(JournalEntry standing, std::string socket_path,
                             const SdJournalFunctions* (*functions)())
    : standing_(std::move(standing)), socket_path_(std::move(socket_path)), functions_(functions) {}

JournalSending SystemJournal::Send(const JournalEntry& entry) {
  JournalEntry whole = standing_;
  whole.insert(whole.end(), entry.begin(), entry.end());
  const std::string bytes = NativeJournalDatagram(whole);

  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socket_path_.size() >= sizeof address.sun_path) return JournalSending::kNoJournal;
  std::memcpy(address.sun_path, socket_path_.c_str(), socket_path_.size() + 1);
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socket_path_.size());
  // Never blocking: a full queue gives EAGAIN at once instead of a wait.
  const Descriptor socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket.Valid()) return JournalSending::kNotTaken;
  const auto* const target =
      reinterpret_cast<const sockaddr*>(&address);  // NOLINT(*-reinterpret-cast)
  int error = 0;
  while (sendto(socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT, target,
                length) < 0) {
    error = errno;
    if (error != EINTR) break;
    error = 0;
  }
  if (error == EMSGSIZE || error == ENOBUFS) {
    error = SendInMemoryFile(socket.Get(), address, length, bytes);
  }
  if (error == 0) return JournalSending::kSent;
  return NoJournalThere(error) ? JournalSending::kNoJournal : JournalSending::kNotTaken;
}

bool SystemJournal::Read(const JournalQuery& query, std::vector<RecordedEntry>& entries,
                         JournalReadFailure& failure) {
  entries.clear();
  const SdJournalFunctions* const sd = functions_ == nullptr ? nullptr : functions_();
  if (sd == nullptr) {
    failure = {JournalReadFailure::Kind::kNoLibrary, 0};
    return false;
  }
  sd_journal* raw = nullptr;
  // This machine's own entries only: where journal-remote keeps the shops'
  // entries beside them, those are read with a folder of their own (-D).
  const int opened = query.directory.empty() ? sd->open(&raw, SD_JOURNAL_LOCAL_ONLY)
                                             : sd->open_directory(&raw, query.directory.c_str(), 0);
  if (opened < 0) {
    failure = Failed(opened);
    return false;
  }
  const OpenJournal journal(raw, JournalClose{sd});
  // Whole values, however long: the default threshold cuts them at 64 KiB.
  (void)sd->set_data_threshold(raw, 0);
  for (const auto& [name, values] : query.matches) {
    // Matches on one field are alternatives; on different fields all hold.
    for (const std::string& value : values) {
      std::string match = name;
      match += '=';
      match += value;
      if (const int added = sd->add_match(raw, match.data(), match.size()); added < 0) {
        failure = Failed(added);
        return false;
      }
    }
  }
  if (const int sought = sd->seek_realtime_usec(raw, query.since_microseconds); sought < 0) {
    failure = Failed(sought);
    return false;
  }
  for (;;) {
    const int next = sd->next(raw);
    if (next < 0) {
      failure = Failed(next);
      return false;
    }
    if (next == 0) return true;
    RecordedEntry entry;
    if (sd->get_realtime_usec(raw, &entry.microseconds) < 0) continue;
    // Seeking finds the first entry at or after the moment in one file;
    // files of several boots interleave, so each entry is looked at again.
    if (entry.microseconds < query.since_microseconds) continue;
    sd->restart_data(raw);
    const void* data = nullptr;
    size_t size = 0;
    while (sd->enumerate_data(raw, &data, &size) > 0) {
      const std::string_view field(static_cast<const char*>(data), size);
      const size_t equals = field.find('=');
      if (equals == std::string_view::npos) continue;
      entry.fields.emplace(std::string(field.substr(0, equals)),
                           std::string(field.substr(equals + 1)));
    }
    entries.push_back(std::move(entry));
  }
}

}  // namespace km
