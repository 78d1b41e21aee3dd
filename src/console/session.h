#pragma once
// What the toolkit's procedures share, and all they see of the program's
// session: the console, the toolkit's result words and the field editor's
// options. The whole session, with the settings and the devices, is Session
// (console/program_session.h), which is one of these.

#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/editor_options.h"
#include "terminal/terminal.h"

namespace km {

struct ToolkitSession {
  explicit ToolkitSession(Terminal& terminal) : console(terminal) {}

  // Result word of the toolkit: GetChoice 0/27/-59/-68, the field editor's
  // exit code, FileExists and DeleteFile results. Read right after the call.
  std::int16_t KeyCode = 0;
  // Last key read by GetChoice: one character, or NUL and the scan code.
  std::string KeyText;

  // The field editor's options, kept between edits until changed.
  EditorOptions editor_options;

  Console console;
};

}  // namespace km
