/*
 * Draws the common parts of a settings screen and runs its fields as a loop over two callbacks.
 * RunFieldCycle edits a field, then hands the key left in session.KeyCode to the router, which
 * names the next field or a cycle end. EditSlotFields joins that loop to the plain order of
 * InScreenOrder.
 */
#include "screens/screen_pattern.h"

#include <string>

#include "console/colours.h"
#include "console/field_editor.h"
#include "console/screen_primitives.h"
#include "settings/settings_text.h"

namespace km {

void DrawSettingsScreen(Session& session, FrameBounds title_frame, PlacedText title,
                        FrameBounds field_frame) {
  Console& console = session.console;
  OpenBlueScreen(console, title_frame, Border::kLeftAsItIs);
  PutText(console, title.row, title.column, kBrightWhiteOnBlack, title.text);
  DrawFrame(console, field_frame.top, field_frame.left, field_frame.bottom, field_frame.right);
}

void ShowHint(Session& session, PlacedText hint) {
  // A shorter hint may follow a longer one: 35 characters from column 22 would leave both ends of
  // a 56-character hint from column 11 standing.
  PutText(session.console, hint.row, 3, kLightGreyOnBlue, std::string(75, ' '));
  PutText(session.console, hint.row, hint.column, kLightGreyOnBlue, hint.text);
}

bool RunFieldCycle(Session& session, int first, const FieldEditing& edit,
                   const FieldRouting& route) {
  int field = first;
  for (;;) {
    edit(field);
    field = route(field, session.KeyCode);
    if (field == kCycleCompleted) return true;
    if (field == kCycleEndedEarly) return false;
  }
}

// The router keeps a reference to the session, so the session must outlive it.
FieldRouting InScreenOrder(Session& session, int field_count, UpOnFirstField up_on_first) {
  return [&session, field_count, up_on_first](int field, std::int16_t exit_code) {
    switch (exit_code) {
      case kExitUp:
        if (field > 1) return field - 1;
        if (up_on_first == UpOnFirstField::kBeep) Beep(session.console);
        return 1;
      case kExitF1:
      case kExitF10: return kCycleEndedEarly;
      // Of three fields, field 2 gives 3 and field 3 gives kCycleCompleted.
      default: return field < field_count ? field + 1 : kCycleCompleted;
    }
  };
}

// Needs at least one field, since the cycle starts by editing fields[0].
bool EditSlotFields(Session& session, std::span<const SlotField> fields, int length, int column) {
  return RunFieldCycle(
      session, 1,
      [&session, fields, length, column](int k) {
        const SlotField& field = fields[k - 1];
        std::string value = session.settings[field.slot];
        EditField(session, value, length, field.row, column, allow::kEverything, false,
                  kYellowOnBlack, session.KeyCode);
        session.settings[field.slot] = TrimTrailingBlanks(value);
      },
      InScreenOrder(session, static_cast<int>(fields.size()), UpOnFirstField::kBeep));
}

}  // namespace km
