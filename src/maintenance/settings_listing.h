#pragma once
// Settings listing sent to the printer.

#include <string>

#include "console/program_session.h"
#include "system/printer.h"

namespace km {

// Why the listing was not printed, as the notice tells it after "NOT
// PRINTED - ".
std::string PrintFailureText(const PrintFailure& failure);

// Main-menu function L: waits for the printer to be ready, then prints every
// setting as the two-page listing. Changes nothing; a printer that fails is
// reported on the screen and the settings stay as they are.
void PrintSettingsList(Session& session);

}  // namespace km
