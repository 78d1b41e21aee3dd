#pragma once
// The field editor: every text the operator types is edited in place here.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/key_code.h"
#include "console/session.h"
#include "settings/character_class.h"

namespace km {

// Edits `value` in a field of `length` cells at (row, column) and writes the
// key that ended the edit into `exit_code`. The value keeps what was typed
// whatever the exit key.
void EditField(ToolkitSession& session, std::string& value, int length, int row, int column,
               int allowed, bool must_fill, int attribute, std::int16_t& exit_code);

// Sets the editor options kept for the following edits: the fill character
// is the first character of `fill` (an empty text keeps the current one),
// each switch is on when non-zero.
void SetEditorOptions(ToolkitSession& session, std::string_view fill,
                      int end_on_other_extended_keys, int bell_on_invalid_keys,
                      int bell_behind_last_cell);

// Edits `buffer` (its size is the field length) in place from the cursor
// position on. `text_length` is the length of the text at the front of the
// buffer, read and written back; the cursor starts behind the text. Writes
// the key that ended the edit into `exit_code` (0 for an empty buffer).
void LineEditor(ToolkitSession& session, std::string& buffer, int& text_length, int allowed,
                bool must_fill, int attribute, std::int16_t& exit_code);

}  // namespace km
