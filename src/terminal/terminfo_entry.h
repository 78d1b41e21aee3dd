#pragma once
// One terminal type's description in the terminfo database, read through
// libtinfo: the source of every capability the display sends and of the
// key sequences the terminal names. Strings come out as the bytes to send,
// parameters filled in and padding done as tputs does it.

#include <memory>
#include <string>

struct term;

namespace km {

class TerminfoEntry {
 public:
  // The description of terminal type `type` (the empty text: TERM), for the
  // terminal on `fd`, whose speed sets the padding (-1: none). Nothing, with
  // the reason, when the type is unknown or there is no database.
  static std::unique_ptr<TerminfoEntry> Load(const std::string& type, int fd, std::string* error);
  ~TerminfoEntry();
  TerminfoEntry(const TerminfoEntry&) = delete;
  TerminfoEntry& operator=(const TerminfoEntry&) = delete;

  // A string capability by its short name ("cup"), as the entry holds it;
  // empty when the entry lacks or cancels it.
  std::string Raw(const char* name) const;
  bool Has(const char* name) const { return !Raw(name).empty(); }
  // A numeric capability ("colors"); -1 when the entry lacks it.
  int Number(const char* name) const;
  // A boolean capability ("am").
  bool Flag(const char* name) const;

  // The bytes that send a string capability: parameters filled in (up to
  // two; the rest 0) and padding done. Empty when the entry lacks it.
  std::string Bytes(const char* name) const;
  std::string Bytes(const char* name, int first, int second = 0) const;

 private:
  explicit TerminfoEntry(struct term* description) : description_(description) {}
  // Makes this entry the one libtinfo answers from.
  void Select() const;

  struct term* description_;
};

}  // namespace km
