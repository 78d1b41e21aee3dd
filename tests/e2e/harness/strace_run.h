#pragma once
// Runs kmconfig under strace to make one chosen system call fail, or to kill
// the program as it makes that call, and reads strace's log back so that a
// test can see which call was hit.
//
// strace counts the calls it tampers with per system call and per process
// ("when=K": the K-th write of the process, say). The save's calls are found
// by tracing one clean save and numbering every traced call the same way; a
// fault run then names a call by its system call and that number, and its
// own log proves that the call hit was the intended one.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace km::e2e {

inline constexpr const char* kStrace = "/usr/bin/strace";

// One system call of the traced program as the log shows it.
struct TracedCall {
  std::string name;    // "write"
  int number = 0;      // among the process's calls of this name, from 1
  std::string call;    // name and arguments, paths decoded, without the result
  std::string result;  // what follows " = " ("?" for a call it was killed at)
  bool injected = false;
};

// strace's arguments for running kmconfig: every process followed, each
// call that a save can make logged to `log` with its file descriptors'
// paths, and `inject` (an inject= expression) applied when not empty.
std::vector<std::string> StraceArguments(const std::string& log, const std::string& inject = "");

// The traced program's calls (the first process in the log), in order, up to
// but not including the exec of the next program.
std::vector<TracedCall> ReadTrace(const std::filesystem::path& log);

// Whether the log says the traced program was killed by SIGKILL.
bool TraceEndsKilled(const std::filesystem::path& log);

// The calls of the first save: from the creation of its temporary file on,
// every call on `folder` (the working folder) or a file in it, up to the
// close of the folder synced after the rename; the terminal's output is left
// out, and so is what the hand-over looks at after the save.
std::vector<TracedCall> SaveCalls(const std::vector<TracedCall>& trace,
                                  const std::filesystem::path& folder);

// The call with what differs from run to run made equal: the working
// folder's path, the random part of the temporary file's name and the
// descriptors' numbers.
std::string Normalised(const std::string& call, const std::filesystem::path& folder);

// The program that strace, running as process `strace`, started (its
// first child); 0 while there is none.
pid_t TracedProgram(pid_t strace);

// Whether the process sleeps in a poll without a time limit: kmconfig
// waiting for a key, with every frame it drew written out. A key sent
// earlier could arrive while a frame is being written, and curses then
// flushes its output in more writes than otherwise.
bool WaitsWithoutTimeLimit(pid_t pid);

// The save's temporary files in `folder`.
std::vector<std::string> LeftoverSaves(const std::filesystem::path& folder);

}  // namespace km::e2e
