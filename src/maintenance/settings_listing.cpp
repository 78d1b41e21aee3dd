#include "maintenance/settings_listing.h"

#include <string>

#include "console/key_choice.h"
#include "console/screen_primitives.h"
#include "maintenance/settings_listing_format.h"

namespace km {

namespace {

// The notice's grey bar holds 44 cells; the message keeps a blank at each end.
constexpr std::size_t kNoticeWidth = 44;

// The notice for a listing that did not reach the printer, the reason cut so
// that it stays inside the grey bar.
std::string NotPrintedNotice(const std::string& reason) {
  if (reason.empty()) return " LISTING NOT PRINTED ";
  const std::string head = " LISTING NOT PRINTED - ";
  return head + reason.substr(0, kNoticeWidth - head.size() - 1) + " ";
}

}  // namespace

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

  ShowNotice(console, NotPrintedNotice(reason));
  Beep(console);
  WaitForAnyKey(session);
}

}  // namespace km
