#include "terminal/terminfo_entry.h"

// curses.h declares use_extended_names, which libtinfo holds; term.h
// names every capability as a macro of its own (lines, bell...): this file
// uses none of those words. Nothing of the curses library itself is used.
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

namespace km {

namespace {

// Where tputs puts the bytes it sends: it takes an output function but no
// pointer of ours, so the one in progress is named here for its duration.
std::string* g_tputs_target = nullptr;

int AppendToTarget(int byte) {
  if (g_tputs_target != nullptr) g_tputs_target->push_back(static_cast<char>(byte));
  return byte;
}

// Whether libtinfo gave a string: it marks a capability the entry cancels
// with the address -1, one it lacks with none.
bool IsString(const char* capability) {
  return capability != nullptr &&
         capability != reinterpret_cast<const char*>(-1);  // NOLINT(performance-no-int-to-ptr)
}

std::string Padded(const char* text) {
  if (!IsString(text) || *text == '\0') return {};
  std::string bytes;
  g_tputs_target = &bytes;
  tputs(text, 1, AppendToTarget);
  g_tputs_target = nullptr;
  return bytes;
}

}  // namespace

std::unique_ptr<TerminfoEntry> TerminfoEntry::Load(const std::string& type, int fd,
                                                   std::string* error) {
  // The names beyond the standard ones, such as kLFT5 for Ctrl-Left.
  use_extended_names(TRUE);
  int found = 0;
  if (setupterm(type.empty() ? nullptr : type.c_str(), fd, &found) != OK || found != 1 ||
      cur_term == nullptr) {
    if (error) *error = found == -1 ? "no terminfo database" : "unknown terminal type";
    return nullptr;
  }
  return std::unique_ptr<TerminfoEntry>(new TerminfoEntry(cur_term));
}

TerminfoEntry::~TerminfoEntry() { del_curterm(description_); }

void TerminfoEntry::Select() const {
  if (cur_term != description_) set_curterm(description_);
}

std::string TerminfoEntry::Raw(const char* name) const {
  Select();
  const char* text = tigetstr(name);
  return IsString(text) ? text : "";
}

int TerminfoEntry::Number(const char* name) const {
  Select();
  const int number = tigetnum(name);
  return number >= 0 ? number : -1;
}

bool TerminfoEntry::Flag(const char* name) const {
  Select();
  return tigetflag(name) > 0;
}

std::string TerminfoEntry::Bytes(const char* name) const {
  Select();
  return Padded(tigetstr(name));
}

std::string TerminfoEntry::Bytes(const char* name, int first, int second) const {
  Select();
  // The format goes to libtinfo as the very pointer it gave out: a careful
  // libtinfo (as root, for one) fills in formats only from the terminal's
  // own description. Every parameter a format may name is passed.
  const char* format = tigetstr(name);
  if (!IsString(format) || *format == '\0') return {};
  return Padded(tiparm(format, first, second, 0, 0, 0, 0, 0, 0, 0));
}

}  // namespace km
