/*
 * Removes the settings file before drawing, so the notice appears only after a successful
 * deletion; a failure is told with its reason and returns without a record or hand-over.
 */
#include "shell/reset_to_defaults.h"

#include <string>

#include "console/colours.h"
#include "console/key_choice.h"
#include "console/operator_notice.h"
#include "console/screen_primitives.h"
#include "settings/settings_file.h"
#include "shell/hand_over.h"

namespace km {

void ResetToDefaults(Session& session) {
  Console& console = session.console;
  std::string reason;
  if (!DeleteSettingsFile(session.files, &reason)) {
    TellOperator(session, "NOTHING RESET - " + reason);
    return;
  }
  // Recorded before the wait, so the entry exists while the notice still stands.
  session.record.SettingsReset();
  console.SetColour(colour::kBrightWhite, colour::kRed);
  DrawFrame(console, 6, 8, 8, 74);
  console.SetColour(colour::kBrightWhite, colour::kBlack);
  PrintCentered(console, 7, " ALL SETTINGS HAVE BEEN RESET TO THE ORIGINAL DEFAULT SETTING ");
  WaitForAnyKey(session);
  HandOverToMainProgram(session);
}

}  // namespace km
