/*
 * Runs the Python mock as a child process on the private bus and talks to it over D-Bus. The
 * constructor starts the child and polls until the bus name is owned; after that each request to
 * the mock opens a short-lived connection of its own. Changing how SetTime answers and reading
 * back the recorded calls go through the mock's control interface, while stopping and continuing
 * are signals to the child. A pid_ of -1 means there is no child to signal.
 */
#include "support/timedated_mock.h"

#include <signal.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "support/child_process.h"
#include "support/temp_folder.h"

namespace km::testing {

namespace {

constexpr const char* kName = "org.freedesktop.timedate1";
constexpr const char* kObject = "/org/freedesktop/timedate1";
constexpr const char* kMockInterface = "org.freedesktop.DBus.Mock";

struct BusClose {
  void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusClose>;
struct MessageUnref {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

// The test's own connection to the private bus.
Bus Open(const std::string& address, std::string* failure) {
  sd_bus* raw = nullptr;
  int result = sd_bus_new(&raw);
  if (result >= 0) result = sd_bus_set_address(raw, address.c_str());
  // As a bus client the connection sends the Hello call, which a bus daemon wants before anything
  // else.
  if (result >= 0) result = sd_bus_set_bus_client(raw, 1);
  if (result >= 0) result = sd_bus_start(raw);
  // Takes ownership before the result is checked, so a connection that failed half-way is released
  // too.
  Bus bus(raw);
  if (result < 0) {
    *failure = "cannot connect to the private bus: " + std::string(std::strerror(-result));
    return nullptr;
  }
  return bus;
}

std::string Describe(const sd_bus_error& error, int result) {
  // The bus error carries the peer's own name and message, so it goes before the bare negative
  // errno in result.
  if (sd_bus_error_is_set(&error)) return std::string(error.name) + ": " + error.message;
  return std::strerror(-result);
}

// Whether anyone owns `name` on the bus; false too when the bus cannot say.
bool NameHasOwner(sd_bus* bus, const char* name) {
  sd_bus_error error{};  // SD_BUS_ERROR_NULL, a compound literal C++ does not have
  sd_bus_message* raw = nullptr;
  const int result =
      sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", "NameHasOwner", &error, &raw, "s", name);
  const Message reply(raw);
  sd_bus_error_free(&error);
  // sd-bus stores a D-Bus boolean in an int, so a bool here would be overrun.
  int owned = 0;
  return result >= 0 && sd_bus_message_read(reply.get(), "b", &owned) >= 0 && owned != 0;
}

// A Python string literal of `text`, which holds no quote or backslash.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

// Each step that fails leaves its reason in failure_ and returns, so a test has to look at
// Failure() before it uses the mock.
TimedatedMock::TimedatedMock(const PrivateSystemBus& bus) : address_(bus.Address()) {
  if (!bus.Failure().empty()) {
    failure_ = bus.Failure();
    return;
  }
  if (access(kSystemPython, X_OK) != 0 || access(kDbusmockTemplate, R_OK) != 0) {
    failure_ = "python3-dbusmock is not installed (needs " + std::string(kDbusmockTemplate) + ")";
    return;
  }
  log_path_ = (bus.Folder() / "timedated-mock.log").string();
  // --system makes the mock look for the system bus, and DBUS_SYSTEM_BUS_ADDRESS makes that the
  // private one.
  pid_ = StartChild({kSystemPython, "-m", "dbusmock", "--system", "--template", "timedated", "-p",
                     R"({"NTP": false})", "-l", log_path_},
                    {"DBUS_SYSTEM_BUS_ADDRESS=" + address_, "PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"},
                    -1, bus.Folder() / "timedated-mock.err");
  if (pid_ < 0) {
    failure_ = "cannot start the mock";
    return;
  }
  const Bus connection = Open(address_, &failure_);
  if (!connection) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Polls every 20 ms. The check on the child ends the wait early when the mock dies, with its
  // error output as the reason.
  while (!NameHasOwner(connection.get(), kName)) {
    if (ChildEnded(pid_)) {
      // Forgets the ended child, so that Stop() and Continue() do not signal a number that may by
      // now belong to another process.
      pid_ = -1;
      failure_ = "the mock ended at its start: " +
                 ReadBytes((bus.Folder() / "timedated-mock.err").string());
      return;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      // pid_ stays set here: the mock still runs, and the destructor has to end it.
      failure_ = "the mock did not take the name " + std::string(kName) + " within 20 s";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TimedatedMock::~TimedatedMock() {
  Continue();  // a stopped mock would not end on SIGTERM
  EndChild(pid_);
}

::testing::AssertionResult TimedatedMock::ReplaceSetTime(const std::string& python_code) {
  std::string failure;
  const Bus bus = Open(address_, &failure);
  if (!bus) return ::testing::AssertionFailure() << failure;
  sd_bus_error error{};  // SD_BUS_ERROR_NULL, a compound literal C++ does not have
  // AddMethod(interface, name, in_signature, out_signature, code); the
  // empty interface is the mock's main one, org.freedesktop.timedate1.
  const int result =
      sd_bus_call_method(bus.get(), kName, kObject, kMockInterface, "AddMethod", &error, nullptr,
                         "sssss", "", "SetTime", "xbb", "", python_code.c_str());
  // Built before the error is freed, as the name and message go with it; on success the text is
  // not used.
  const std::string why = Describe(error, result);
  sd_bus_error_free(&error);
  if (result < 0) return ::testing::AssertionFailure() << "AddMethod: " << why;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult TimedatedMock::RefuseSetTime(const std::string& error_name,
                                                        const std::string& message) {
  // Error name a.B and message no give raise dbus.exceptions.DBusException('no', name='a.B'),
  // which the mock runs when SetTime is called.
  return ReplaceSetTime("raise dbus.exceptions.DBusException(" + Quoted(message) +
                        ", name=" + Quoted(error_name) + ")");
}

::testing::AssertionResult TimedatedMock::DelaySetTime(double seconds) {
  // 0.5 becomes time.sleep(0.500000); to_string keeps six decimals.
  return ReplaceSetTime("time.sleep(" + std::to_string(seconds) + ")");
}

void TimedatedMock::Stop() const {
  // The test on pid_ matters: kill(-1, ...) would signal every process the user is allowed to
  // signal.
  if (pid_ > 0) kill(pid_, SIGSTOP);
}

void TimedatedMock::Continue() const {
  if (pid_ > 0) kill(pid_, SIGCONT);
}

// The record is kept by the mock and asked for over the bus, so a mock held by Stop() has to be
// continued first.
std::vector<SetTimeCall> TimedatedMock::SetTimeCalls() const {
  std::vector<SetTimeCall> calls;
  std::string failure;
  const Bus bus = Open(address_, &failure);
  if (!bus) {
    ADD_FAILURE() << failure;
    return calls;
  }
  sd_bus_error error{};  // SD_BUS_ERROR_NULL, a compound literal C++ does not have
  sd_bus_message* raw = nullptr;
  // a(tav): when, and the arguments, each in a variant.
  const int result = sd_bus_call_method(bus.get(), kName, kObject, kMockInterface, "GetMethodCalls",
                                        &error, &raw, "s", "SetTime");
  const Message reply(raw);
  const std::string why = Describe(error, result);
  sd_bus_error_free(&error);
  if (result < 0) {
    ADD_FAILURE() << "GetMethodCalls: " << why;
    return calls;
  }
  bool read = sd_bus_message_enter_container(reply.get(), 'a', "(tav)") > 0;
  // Entering gives more than 0 for a struct and 0 after the last one, which ends the loop with
  // read still true.
  while (read && sd_bus_message_enter_container(reply.get(), 'r', "tav") > 0) {
    std::uint64_t when = 0;
    std::int64_t microseconds = 0;
    int relative = 0;
    int interactive = 0;
    // The fields have to be read in order, so the time stamp is read although it is not used. Each
    // v takes the type expected inside and then its target. The two exits leave the array of
    // variants and then the struct, without which the next struct could not be entered.
    read = sd_bus_message_read(reply.get(), "t", &when) >= 0 &&
           sd_bus_message_enter_container(reply.get(), 'a', "v") > 0 &&
           sd_bus_message_read(reply.get(), "vvv", "x", &microseconds, "b", &relative, "b",
                               &interactive) >= 0 &&
           sd_bus_message_exit_container(reply.get()) >= 0 &&
           sd_bus_message_exit_container(reply.get()) >= 0;
    if (read) calls.push_back({microseconds, relative != 0, interactive != 0});
  }
  if (!read) ADD_FAILURE() << "GetMethodCalls: a reply not of the form a(tav) with x, b, b";
  return calls;
}

// The path is empty when the constructor gave up before naming the log.
std::string TimedatedMock::Log() const { return log_path_.empty() ? "" : ReadBytes(log_path_); }

}  // namespace km::testing
