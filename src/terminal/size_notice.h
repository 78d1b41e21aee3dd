#pragma once
// The notice that stands in for the page while the window is smaller than
// 80 x 25.

#include <string>

#include "terminal/terminfo_entry.h"

namespace km {

// The notice's lines, each no wider than the window and centred in it, the
// cursor placed for each by `entry`'s cup: what follows a cleared screen.
std::string SizeNoticeLines(const TerminfoEntry& entry, int rows, int columns);

}  // namespace km
