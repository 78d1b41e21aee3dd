/*
 * Prints the settings listing and, if that fails, tells the operator why. PrintSettingsList waits
 * under a notice, formats the settings and hands the whole text to the printer in one call;
 * PrintFailureText turns the failure it may get back into the short words of the last notice.
 */
#include "maintenance/settings_listing.h"

#include <string>

#include "console/key_choice.h"
#include "console/operator_notice.h"
#include "console/screen_primitives.h"
#include "maintenance/settings_listing_format.h"
#include "settings/screen_error_text.h"

namespace km {

// What the number means depends on the kind: seconds, an exit status, a signal, or a system error
// code for ScreenErrorText.
std::string PrintFailureText(const PrintFailure& failure) {
  const std::string number = std::to_string(failure.number);
  switch (failure.kind) {
    case PrintFailure::Kind::kNoSpooler: return "NO SPOOLER (lp) FOUND";
    case PrintFailure::Kind::kTimedOut: return "SPOOLER TIMED OUT (" + number + " S)";
    case PrintFailure::Kind::kExitStatus: return "SPOOLER FAILED (STATUS " + number + ")";
    case PrintFailure::Kind::kSignal: return "SPOOLER FAILED (SIGNAL " + number + ")";
    case PrintFailure::Kind::kWriteFailed:
      return "SPOOLER FAILED (" + ScreenErrorText(failure.number) + ")";
    case PrintFailure::Kind::kSystem: break;
  }
  return ScreenErrorText(failure.number);
}

void PrintSettingsList(Session& session) {
  Console& console = session.console;
  Beep(console);
  ShowNotice(console, " HIT 'ENTER' WHEN PRINTER IS READY... ");
  // Esc, F1 and F10 end the wait too, and the listing is printed all the same.
  GetChoice(session, "\r");

  ShowNotice(console, " PRINTING CURRENT PROGRAM SETTINGS ");
  console.ShowCursor(false);
  console.Flush();  // the notice shows while the listing goes out

  // Built after the wait, so the title carries the date of printing.
  const std::string listing = FormatSettingsListing(session.settings, session.clock.Now());
  PrintFailure failure;
  if (session.printer.Print(listing, &failure)) return;

  TellOperator(session, "NOT PRINTED - " + PrintFailureText(failure));
}

}  // namespace km
