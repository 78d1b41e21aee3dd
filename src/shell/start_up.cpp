#include "shell/start_up.h"

#include <string>

#include "console/colours.h"
#include "console/operator_notice.h"
#include "settings/screen_error_text.h"
#include "settings/settings_file.h"
#include "shell/hand_over.h"
#include "shell/main_menu.h"

namespace km {

namespace {

// A problem found while loading is told once, on a blank blue screen, before
// the menu appears.
void TellLoadProblem(Session& session, const std::string& message) {
  session.console.SetColour(colour::kBrightWhite, colour::kBlue);
  session.console.Clear();
  TellOperator(session, message);
}

// How long to wait for a change kmcnf has under way before telling the
// operator that the settings are taken.
constexpr int kWaitForAnotherChangeMilliseconds = 2000;

}  // namespace

std::string LockFailureText(const LockFailure& failure) {
  switch (failure.kind) {
    case LockFailure::Kind::kPathNotTrusted:
      return "ITS PATH GOES FROM ONE USER'S FOLDER OR LINK INTO ANOTHER USER'S (ONLY ROOT'S MAY "
             "LEAD ELSEWHERE): NOT FOLLOWED";
    case LockFailure::Kind::kLockFileNotRegular: return "THE LOCK FILE IS NOT A REGULAR FILE";
    case LockFailure::Kind::kSystem: break;
  }
  return ScreenErrorText(failure.error_number);
}

int RunConfigure(Session& session) {
  // Held for the whole run, so that kmcnf changes nothing meanwhile; it does
  // not outlive the hand-over, so KM holds nothing.
  LockFailure failure;
  const SettingsLock::Result locked = session.lock.TakeForEditing(
      std::string(kSettingsFileName), kWaitForAnotherChangeMilliseconds, &failure);
  if (locked == SettingsLock::Result::kBusy || locked == SettingsLock::Result::kEditing) {
    // Another kmconfig, or kmcnf, edits these settings: touch nothing.
    TellLoadProblem(session, "SETTINGS ARE BEING EDITED ELSEWHERE");
    return 1;
  }
  LoadReport report;
  const bool held = locked == SettingsLock::Result::kHeld;
  LoadOrCreateSettings(session.files, session.settings, report, std::string(kSettingsFileName),
                       held ? Leftovers::kRemove : Leftovers::kKeep);
  session.settings_on_disk = report.on_disk;
  if (report.replaced) {
    session.record.FileReplaced(report.first_line);
  } else if (report.created) {
    session.record.FileCreated();
  }
  if (!held) {
    // The run goes on without the lock (a lock file this user may not open,
    // a file system without record locks): another writer may change the
    // file meanwhile, which F10 tells rather than undoes.
    TellLoadProblem(session, "KM.CNF NOT LOCKED - " + LockFailureText(failure));
  }
  if (!report.error.empty()) {
    TellLoadProblem(session, report.error);
  } else if (report.too_large) {
    TellLoadProblem(
        session, "KM.CNF TOO LARGE - " + std::to_string(report.missing_values) + " DEFAULTS USED");
  } else if (report.missing_values > 0) {
    TellLoadProblem(session, "KM.CNF LACKED " + std::to_string(report.missing_values) +
                                 " SETTINGS - DEFAULTS USED");
  }
  MainMenu(session);
  session.lock.Release();
  return session.exit_status.value_or(0);
}

}  // namespace km
