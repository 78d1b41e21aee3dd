#pragma once
// The system journal of this machine. Entries are sent over journald's native
// protocol by our own code rather than sd_journal_sendv: libsystemd's socket
// blocks when journald's queue is full, and cannot be told not to, so a
// journal that lags would hold the operator at the saving notice. Ours is a
// datagram socket that never waits: an entry the journal does not take at once
// is lost, and the save it records stands. Reading goes through sd-journal
// from libsystemd, loaded when kmcnf first reads (sd_journal_functions.h).

#include <string>

#include "system/journal.h"
#include "system/sd_journal_functions.h"

namespace km {

// Where journald takes native-protocol datagrams.
inline constexpr char kJournalSocket[] = "/run/systemd/journal/socket";

// The datagram of the native protocol that carries `entry`: NAME=value lines,
// and a value holding a line feed in the binary form (NAME, a line feed, its
// length as 64 bits little-endian, the value, a line feed).
std::string NativeJournalDatagram(const JournalEntry& entry);

class SystemJournal : public Journal {
 public:
  // Every entry sent gets `standing` in front of its own fields (the
  // program's SYSLOG_IDENTIFIER, say); sent to `socket_path`, read with the
  // functions `functions` gives (null: no sd-journal, so nothing to read).
  explicit SystemJournal(JournalEntry standing = {}, std::string socket_path = kJournalSocket,
                         const SdJournalFunctions* (*functions)() = SdJournal);

  // kNoJournal when nothing is bound at the socket's path or nobody reads it;
  // kNotTaken when the journal's queue is full or it refused the entry. An
  // entry larger than one datagram goes in a sealed memory file, as
  // libsystemd sends it.
  JournalSending Send(const JournalEntry& entry) override;

  bool Read(const JournalQuery& query, std::vector<RecordedEntry>& entries,
            JournalReadFailure& failure) override;

 private:
  JournalEntry standing_;
  std::string socket_path_;
  const SdJournalFunctions* (*functions_)() = SdJournal;
};

}  // namespace km
