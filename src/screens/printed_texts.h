#pragma once
// The free texts printed on every invoice: last line, heading and footer lines.

#include "console/program_session.h"
#include "screens/sub_screen_end.h"

namespace km {

// Edits the invoice's last printed line, stored right-trimmed.
SubScreenEnd LastLineScreen(Session& session);

// Edits the six heading lines.
SubScreenEnd HeadingLinesScreen(Session& session);

// Edits the six footer lines.
SubScreenEnd FooterLinesScreen(Session& session);

}  // namespace km
