#pragma once
// What KM prints on and mails in: paper (the letterhead and the starting line)
// and envelopes (the address's TAB position).

#include "console/program_session.h"
#include "screens/sub_screen_end.h"

namespace km {

// Blank paper (A: ends the sub-menu) or pre-printed stationery with its
// starting line 0-15 (B: back to the sub-menu).
SubScreenEnd PaperScreen(Session& session);

// Window envelopes with the address TAB position 1-45 (A: ends the sub-menu)
// or mailing labels (B: back to the sub-menu).
SubScreenEnd EnvelopeScreen(Session& session);

}  // namespace km
