#pragma once
// Options of the line editor. They are kept from one edit to the next, so
// they live in the session rather than in the editor.

namespace km {

struct EditorOptions {
  char fill_character = '-';               // shown in the cells behind the text
  bool end_on_other_extended_keys = true;  // a non-editing extended key ends the edit
  bool bell_on_invalid_keys = true;        // refused keys and characters ring the bell
  bool bell_behind_last_cell = true;       // typing with the cursor behind the last cell rings
};

}  // namespace km
