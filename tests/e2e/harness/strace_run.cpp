#include "e2e/harness/strace_run.h"

#include <sys/syscall.h>

#include <fstream>
#include <map>
#include <regex>
#include <system_error>

namespace km::e2e {

namespace {

// Every call a save can make, under each name the C library may use for it.
// Tracing more calls than are injected changes no count: strace numbers the
// calls of each name on their own.
constexpr const char* kTracedCalls =
    "trace=openat,open,creat,write,fchown,fchmod,fsync,fdatasync,close,rename,renameat,renameat2,"
    "execve";

constexpr std::string_view kTemporaryPrefix = ".KM.CNF.save-";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

std::vector<std::string> StraceArguments(const std::string& log, const std::string& inject) {
  std::vector<std::string> args = {"-f", "-qq", "-y", "-o", log, "-e", kTracedCalls};
  if (!inject.empty()) {
    args.push_back("-e");
    args.push_back("inject=" + inject);
  }
  args.push_back(KMCONFIG_BINARY);
  return args;
}

std::vector<TracedCall> ReadTrace(const std::filesystem::path& log) {
  std::vector<TracedCall> calls;
  std::ifstream in(log);
  std::string first_pid;
  std::map<std::string, int> counts;
  for (std::string line; std::getline(in, line);) {
    // "PID  name(arguments) = result", one call a line.
    const size_t pid_end = line.find(' ');
    if (pid_end == std::string::npos) continue;
    const std::string pid = line.substr(0, pid_end);
    if (first_pid.empty()) first_pid = pid;
    if (pid != first_pid) continue;
    const size_t start = line.find_first_not_of(' ', pid_end);
    if (start == std::string::npos) continue;
    std::string rest = line.substr(start);
    if (rest.starts_with("---") || rest.starts_with("+++") || rest.starts_with("<...")) continue;
    const size_t open = rest.find('(');
    if (open == std::string::npos) continue;
    TracedCall call;
    call.name = rest.substr(0, open);
    // The second exec is the hand-over: what follows is another program.
    if (call.name == "execve" && counts[call.name] > 0) break;
    call.number = ++counts[call.name];
    const size_t equals = rest.rfind(" = ");
    call.call = rest.substr(0, equals);
    call.call.erase(call.call.find_last_not_of(' ') + 1);
    if (equals != std::string::npos) call.result = rest.substr(equals + 3);
    call.injected = call.result.find("(INJECTED)") != std::string::npos;
    calls.push_back(std::move(call));
  }
  return calls;
}

bool TraceEndsKilled(const std::filesystem::path& log) {
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.find("+++ killed by SIGKILL +++") != std::string::npos) return true;
  }
  return false;
}

std::vector<TracedCall> SaveCalls(const std::vector<TracedCall>& trace,
                                  const std::filesystem::path& folder) {
  std::vector<TracedCall> save;
  bool renamed = false;
  for (const TracedCall& call : trace) {
    const std::string normalised = Normalised(call.call, folder);
    if (save.empty() && normalised.find(kTemporaryPrefix) == std::string::npos) continue;
    if (normalised.find("<folder>") != std::string::npos ||
        normalised.find(kTemporaryPrefix) != std::string::npos) {
      save.push_back(call);
    }
    renamed = renamed || call.name.starts_with("rename");
    // The folder's own descriptor closed after the rename ends the save.
    if (renamed && normalised == "close(fd<<folder>>)") break;
  }
  return save;
}

std::string Normalised(const std::string& call, const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(folder, error);
  std::string text = call;
  if (!error) text = Replaced(text, real.string(), "<folder>");
  text = Replaced(text, folder.string(), "<folder>");
  static const std::regex kRandomPart(R"(\.KM\.CNF\.save-[A-Za-z0-9]{6})");
  // Descriptor numbers depend on what the program inherited; the decoded
  // path behind each says which file it is.
  static const std::regex kDescriptor(R"(\b[0-9]+<)");
  text = std::regex_replace(text, kRandomPart, ".KM.CNF.save-XXXXXX");
  return std::regex_replace(text, kDescriptor, "fd<");
}

pid_t TracedProgram(pid_t strace) {
  const std::string id = std::to_string(strace);
  std::ifstream children("/proc/" + id + "/task/" + id + "/children");
  pid_t child = 0;
  return children >> child ? child : 0;
}

bool WaitsWithoutTimeLimit(pid_t pid) {
  if (pid <= 0) return false;
  // "number arg1 arg2 arg3 ..." while the process is in a system call.
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string fds, count, limit;
  if (!(in >> number >> fds >> count >> limit)) return false;
#ifdef SYS_poll
  // The timeout is an int: -1 fills the register's low 32 bits.
  if (number == SYS_poll) return (std::stoull(limit, nullptr, 16) & 0xffffffffu) == 0xffffffffu;
#endif
  if (number == SYS_ppoll) return limit == "0x0";  // no timespec
  return false;
}

std::vector<std::string> LeftoverSaves(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(kTemporaryPrefix)) names.push_back(name);
  }
  return names;
}

}  // namespace km::e2e
