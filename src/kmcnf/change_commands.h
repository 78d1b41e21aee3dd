#pragma once
// The commands that change the settings file: set, import and defaults, all
// or nothing, deciding under the settings lock and reporting what changed.
// Each takes the invocation and its options and returns the exit status.

#include "kmcnf/command_line.h"
#include "kmcnf/invocation.h"

namespace km {

int Set(const Invocation& invocation, const Options& options);
int Import(const Invocation& invocation, const Options& options);
int Defaults(const Invocation& invocation, const Options& options);

}  // namespace km
