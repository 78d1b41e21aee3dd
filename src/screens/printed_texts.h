#pragma once
// The free texts printed on every invoice: last line, heading and footer lines.

#include "console/session.h"
#include "screens/sub_screen_end.h"

namespace km {

// Edits the invoice's last printed line (slot 31), stored right-trimmed.
SubScreenEnd LastLineScreen(Session& session);

// Edits the six heading lines (slots 32-37).
SubScreenEnd HeadingLinesScreen(Session& session);

// Edits the six footer lines (slots 38-43).
SubScreenEnd FooterLinesScreen(Session& session);

}  // namespace km
