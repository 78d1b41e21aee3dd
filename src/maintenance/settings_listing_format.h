#pragma once
// The settings listing as the printer receives it, built apart from the
// screen so that its bytes can be checked whole.

#include <string>
#include <string_view>

#include "settings/settings_table.h"
#include "system/system_clock.h"

namespace km {

// Printer line width: a longer line is broken after this many characters.
inline constexpr std::size_t kPrinterLineWidth = 80;

// The two-page listing of every slot: 84 lines, each ended by CR LF, opened
// by DC2 and with a form feed ending each page; `today` fills the title date.
std::string FormatSettingsListing(const SettingsTable& table, const DateTime& today);

// Appends one printed line: the text, broken after every 80th character
// while more follows, each piece ended by CR LF.
void AppendPrinterLine(std::string& out, std::string_view line);

}  // namespace km
