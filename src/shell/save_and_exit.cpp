#include "shell/save_and_exit.h"

#include <string>

#include "console/colours.h"
#include "console/operator_notice.h"
#include "console/screen_primitives.h"
#include "settings/settings_file.h"
#include "shell/hand_over.h"

namespace km {

namespace {

// The save stands as `saved`: what it changed against the file as this run
// last saw it goes on record, and the file is known as saved.
void SavedAs(Session& session, const SettingsOnDisk& saved) {
  session.record.SettingsChanged(
      ChangesBetween(SettingsHeldBy(session.settings_on_disk), session.settings));
  session.settings_on_disk = saved;
}

}  // namespace

void SaveAndExit(Session& session) {
  // Another writer changed the file since this run read it (a change made
  // while this run could not lock, an editor): saving now would undo that
  // change unseen. Told once, with the edits kept; the next F10 saves over
  // it knowingly.
  const SettingsOnDisk on_disk = LookAtSettingsFile(session.files);
  if (on_disk != session.settings_on_disk) {
    session.settings_on_disk = on_disk;
    TellOperator(session, "KM.CNF CHANGED ELSEWHERE - F10 AGAIN SAVES");
    return;
  }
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
  const SettingsOnDisk saved = SettingsSavedFrom(session.settings);
  if (!SaveSettings(session.files, session.settings, &reason)) {
    // A save that failed only in putting its folder on disk left the new
    // file in place: this run's own, no other writer's change, and made.
    if (LookAtSettingsFile(session.files) == saved) SavedAs(session, saved);
    // Handing over now would lose every change: stay, keep them in memory.
    TellOperator(session, "SETTINGS NOT SAVED - " + reason);
    return;
  }
  SavedAs(session, saved);
  HandOverToMainProgram(session);
}

}  // namespace km
