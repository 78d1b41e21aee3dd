#include "shell/save_and_exit.h"

#include <string>

#include "console/colours.h"
#include "console/operator_notice.h"
#include "console/screen_primitives.h"
#include "settings/settings_file.h"
#include "shell/hand_over.h"

namespace km {

void SaveAndExit(Session& session) {
  Console& console = session.console;
  console.SetColour(colour::kBrightWhite, colour::kRed);
  DrawFrame(console, 7, 17, 11, 64);
  console.SetColour(colour::kBrightWhite, colour::kBlack);
  PutText(console, 8, 19, kBrightWhiteOnBlack, std::string(43, ' '));
  PutText(console, 9, 19, kBlinkingBrightWhiteOnBlack,
          "   SAVING ALL SETTINGS - STANDBY PLEASE    ");
  PutText(console, 10, 19, kBrightWhiteOnBlack, std::string(43, ' '));
  console.Flush();  // the notice shows while the file is written
  std::string reason;
  if (!SaveSettings(session.files, session.settings, &reason)) {
    // Handing over now would lose every change: stay, keep them in memory.
    TellOperator(session, "SETTINGS NOT SAVED - " + reason);
    return;
  }
  session.record.SettingsChanged(ChangesBetween(session.on_disk, session.settings));
  session.on_disk = session.settings;
  HandOverToMainProgram(session);
}

}  // namespace km
