#include "maintenance/settings_listing.h"

#include <string>

#include "console/key_choice.h"
#include "console/operator_notice.h"
#include "console/screen_primitives.h"
#include "maintenance/settings_listing_format.h"

namespace km {

void PrintSettingsList(Session& session) {
  Console& console = session.console;
  Beep(console);
  ShowNotice(console, " HIT 'ENTER' WHEN PRINTER IS READY... ");
  // Esc, F1 and F10 end the wait too, and the listing is printed all the same.
  GetChoice(session, "\r");

  ShowNotice(console, " PRINTING CURRENT PROGRAM SETTINGS ");
  console.ShowCursor(false);
  console.Flush();  // the notice shows while the listing goes out

  const std::string listing = FormatSettingsListing(session.settings, session.clock.Now());
  std::string reason;
  if (session.printer.Print(listing, &reason)) return;

  TellOperator(session, reason.empty() ? "LISTING NOT PRINTED" : "NOT PRINTED - " + reason);
}

}  // namespace km
