#pragma once
// What the settings screens have in common: the blue screen with its key help,
// title frame and field frame, the hint lines on the blue background, and the
// field cycle that edits one field after another until a key leaves.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "console/program_session.h"
#include "console/screen_primitives.h"

namespace km {

// A text at its row and column.
struct PlacedText {
  int row;
  int column;
  std::string_view text;
};

// Bright white on a blue screen, key help on rows 24 and 25, then the title
// frame with its title in bright white on black and the field frame. Leaves
// the current colour bright white on black and the cursor hidden.
void DrawSettingsScreen(Session& session, FrameBounds title_frame, PlacedText title,
                        FrameBounds field_frame);

// Blanks the hint row (75 cells from column 3, light grey on blue) and writes
// the hint at its place in the same colour.
void ShowHint(Session& session, PlacedText hint);

// Fields are numbered from 1. After a field the cycle goes to the field the
// router names, or ends with one of these.
inline constexpr int kCycleCompleted = 0;    // the last field was left forwards
inline constexpr int kCycleEndedEarly = -1;  // F1 or F10: out at once

// Edits field `field` and stores its value; the key that ended the edit is
// left in session.KeyCode.
using FieldEditing = std::function<void(int field)>;
// The field to edit after `field` was left with `exit_code`, or a cycle end.
using FieldRouting = std::function<int(int field, std::int16_t exit_code)>;

// Edits fields from `first` on, each followed by the router with the field's
// exit code. Returns true when the cycle was completed, false when it ended
// early.
bool RunFieldCycle(Session& session, int first, const FieldEditing& edit,
                   const FieldRouting& route);

// What Up on the first field does: sound Beep, or nothing; the first field is
// edited again either way.
enum class UpOnFirstField { kBeep, kSilent };

// The plain order of fields 1 to `field_count`: Up goes back a field, F1 and
// F10 leave, every other key goes on, and leaving the last field forwards
// completes the cycle.
FieldRouting InScreenOrder(Session& session, int field_count, UpOnFirstField up_on_first);

// A text field of a settings screen: the slot it edits, its row and the
// prompt in front of it.
struct SlotField {
  int slot;
  int row;
  const char* prompt;
};

// Edits the fields in screen order (Up on the first one beeps), each
// `length` cells from `column` in yellow, and stores each value without its
// trailing blanks as its field is left, whatever key left it. Returns true
// when the last field was left forwards, false when F1 or F10 left early.
bool EditSlotFields(Session& session, std::span<const SlotField> fields, int length, int column);

}  // namespace km
