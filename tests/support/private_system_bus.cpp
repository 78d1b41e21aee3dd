/*
 * Starts a dbus-daemon for one test and learns its address. The constructor writes a
 * configuration, and any service files, into a scratch folder, starts the daemon with its output
 * on a pipe, and reads the address from there. Each step that fails leaves its reason in failure_
 * and does not throw, so a caller looks at Failure() before using the address. The destructor ends
 * the daemon.
 */
#include "support/private_system_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>

#include "support/child_process.h"

namespace km::testing {

namespace {

// Service files only in `services`, when given; no launch helper, so that
// the daemon runs a service's Exec itself.
std::string Configuration(const std::filesystem::path& socket,
                          const std::filesystem::path& services) {
  // The servicedir element is left out altogether when `services` is empty, so the daemon is given
  // no folder to start services from.
  return R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=)" +
         socket.string() + R"(</listen>
  <auth>EXTERNAL</auth>)" +
         (services.empty() ? "" : "\n  <servicedir>" + services.string() + "</servicedir>") + R"(
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)";
}

// The first line the daemon prints on `fd` (its address, once it
// listens), or "" when none comes within ten seconds.
std::string FirstLine(int fd) {
  std::string text;
  // One deadline for the whole line, not one for each read, so output that trickles in without a
  // line feed cannot prolong the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (text.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    // The time left is cut to whole milliseconds, so less than one counts as none. This also keeps
    // a negative timeout, which poll takes as waiting without end, from reaching it.
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return "";
    char buffer[256];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    // A read of 0 is the end of the pipe: the daemon has gone without finishing a line.
    if (got <= 0) return "";
    text.append(buffer, static_cast<size_t>(got));
  }
  return text.substr(0, text.find('\n'));
}

}  // namespace

PrivateSystemBus::PrivateSystemBus(const std::vector<ActivatableService>& activatable) {
  if (access(kDbusDaemon, X_OK) != 0) {
    failure_ = std::string(kDbusDaemon) + " is not installed (package dbus-daemon)";
    return;
  }
  try {
    scratch_.emplace("bus");
  } catch (const std::runtime_error& error) {
    failure_ = error.what();
    return;
  }
  folder_ = scratch_->Path();
  std::filesystem::path services;
  if (!activatable.empty()) {
    services = folder_ / "services";
    std::filesystem::create_directory(services);
    for (const ActivatableService& service : activatable) {
      // The stream is a temporary, so the file is closed, and with that written out, at the end of
      // the statement, before the daemon starts. The configuration below is written the same way.
      std::ofstream(services / (service.name + ".service"))
          << "[D-BUS Service]\nName=" << service.name << "\nExec=" << service.exec << "\n";
    }
  }
  const std::filesystem::path config = folder_ / "bus.conf";
  std::ofstream(config) << Configuration(folder_ / "socket", services);
  int address_pipe[2];
  if (pipe2(address_pipe, O_CLOEXEC) != 0) {
    failure_ = "pipe failed";
    return;
  }
  pid_ = StartChild({kDbusDaemon, "--nofork", "--nopidfile", "--config-file=" + config.string(),
                     "--print-address=1"},
                    {"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"}, address_pipe[1],
                    folder_ / "dbus-daemon.log");
  // This process must give up its own writing end before it reads. Otherwise a daemon that dies
  // early would not bring the end of the pipe, and FirstLine would wait its full ten seconds.
  close(address_pipe[1]);
  address_ = FirstLine(address_pipe[0]);
  close(address_pipe[0]);
  if (pid_ < 0 || address_.empty()) {
    std::ifstream log(folder_ / "dbus-daemon.log");
    std::string last;
    // The last line of the log that is not empty serves as the reason; it stays empty when the log
    // has none.
    for (std::string line; std::getline(log, line);) {
      if (!line.empty()) last = line;
    }
    failure_ = "dbus-daemon did not start: " + last;
  }
}

PrivateSystemBus::~PrivateSystemBus() {
  EndChild(pid_);  // then the folder goes, with the scratch folder
}

}  // namespace km::testing
