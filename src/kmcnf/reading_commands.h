#pragma once
// The commands that only read: names, show, get, check and diff. Each takes
// the invocation and its options and returns the exit status.

#include "kmcnf/command_line.h"
#include "kmcnf/invocation.h"

namespace km {

int Names(const Invocation& invocation, const Options& options);
int Show(const Invocation& invocation, const Options& options);
int Get(const Invocation& invocation, const Options& options);
int Check(const Invocation& invocation, const Options& options);
int Diff(const Invocation& invocation, const Options& options);

}  // namespace km
