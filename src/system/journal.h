#pragma once
// The system journal (systemd-journald): both programs leave a record there
// of every change they save, and kmcnf reads the records back. Its trusted
// fields (_UID, _PID, _COMM, _AUDIT_LOGINUID) are the journal's own, which no
// writer can forge.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace km {

// One field of an entry: an upper-case name (A-Z, 0-9, _, not starting with
// _) and a value of any bytes.
struct JournalField {
  std::string name;
  std::string value;
  friend bool operator==(const JournalField&, const JournalField&) = default;
};
using JournalEntry = std::vector<JournalField>;

// What became of one entry handed to the journal.
enum class JournalSending {
  kSent,       // the journal has it
  kNoJournal,  // there is no journal here (a container, a chroot): nothing recorded
  kNotTaken,   // the journal did not take it at once (its queue full, ...): lost
};

// Which records to read back.
struct JournalQuery {
  // Empty: this machine's journal; else the journal files in this folder, as
  // journalctl -D reads them.
  std::string directory;
  // Entries that have each field named here with one of its values.
  std::vector<std::pair<std::string, std::vector<std::string>>> matches;
  // Entries written at or after this moment (microseconds since the epoch).
  std::uint64_t since_microseconds = 0;
};

struct RecordedEntry {
  std::uint64_t microseconds = 0;  // when the journal took it, since the epoch
  // Every field, the journal's own included; of a field given more than once,
  // the first.
  std::map<std::string, std::string> fields;
};

// Why the journal could not be read, for the caller to word.
struct JournalReadFailure {
  enum class Kind {
    kNoLibrary,  // libsystemd, which reads it, cannot be loaded
    kSystem,     // sd-journal failed: `error_number` says why
  };
  Kind kind = Kind::kSystem;
  int error_number = 0;  // kSystem
};

class Journal {
 public:
  virtual ~Journal() = default;

  // Hands `entry` to the journal without ever waiting for it.
  virtual JournalSending Send(const JournalEntry& entry) = 0;

  // The entries that `query` matches, oldest first. False, with why, when
  // the journal cannot be read at all.
  virtual bool Read(const JournalQuery& query, std::vector<RecordedEntry>& entries,
                    JournalReadFailure& failure) = 0;
};

}  // namespace km
