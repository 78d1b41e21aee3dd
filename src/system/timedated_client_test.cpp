#include "system/timedated_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/private_system_bus.h"
#include "support/silent_socket.h"
#include "support/temp_folder.h"
#include "support/timedated_mock.h"
#include "system/sd_bus_functions.h"

namespace km {
namespace {

using namespace std::chrono_literals;
using testing::ActivatableService;
using testing::kNoSystemBus;
using testing::PrivateSystemBus;
using testing::SetTimeCall;
using testing::SilentSocket;
using testing::TempFolder;
using testing::TimedatedMock;
using Clock = std::chrono::steady_clock;

// 2030-12-25 09:00:00 UTC.
constexpr std::int64_t kChristmas2030 = 1924419600LL * 1000000;

// One SetTime of `microseconds` with `limit` to answer.
TimeServiceReply Ask(TimedatedClient& client, std::int64_t microseconds,
                     Clock::duration limit = 5s) {
  return client.SetTime([microseconds] { return microseconds; }, Clock::now() + limit);
}

TEST(TimedatedClient, SetsTheTimeAbsoluteAndWithoutAPrompt) {
  PrivateSystemBus bus;
  TimedatedMock timedated(bus);
  if (!timedated.Failure().empty()) GTEST_SKIP() << timedated.Failure();
  TimedatedClient client(bus.Address());
  EXPECT_EQ(Ask(client, kChristmas2030).answer, TimeServiceAnswer::kDone);
  EXPECT_EQ(Ask(client, kChristmas2030 + 1000000).answer, TimeServiceAnswer::kDone);
  const std::vector<SetTimeCall> calls = timedated.SetTimeCalls();
  ASSERT_EQ(calls.size(), 2u) << timedated.Log();
  EXPECT_EQ(calls[0].microseconds, kChristmas2030);
  EXPECT_EQ(calls[1].microseconds, kChristmas2030 + 1000000);
  for (const SetTimeCall& call : calls) {
    EXPECT_FALSE(call.relative);
    EXPECT_FALSE(call.interactive);
  }
}

// Each refusal timedated gives, raised by the mock in timedated's place. The
// names the bus gives for a missing service count only from the bus: from
// the service they are its own failure.
TEST(TimedatedClient, EachRefusalIsTheServicesVerdict) {
  struct Case {
    const char* error_name;
    const char* message;
    TimeServiceAnswer answer;
    const char* why;
  };
  const Case cases[] = {
      {"org.freedesktop.timedate1.AutomaticTimeSyncEnabled",
       "Automatic time synchronization is enabled", TimeServiceAnswer::kNetworkTime, ""},
      // Polkit's refusal, as timedated passes it on.
      {"org.freedesktop.DBus.Error.AccessDenied", "Permission denied",
       TimeServiceAnswer::kNoPermission, ""},
      {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
       "Interactive authentication required.", TimeServiceAnswer::kNoPermission, ""},
      // Allowed, and then refused by the clock: a container's timedated.
      {"org.freedesktop.DBus.Error.AccessDenied",
       "Failed to set local time: Operation not permitted", TimeServiceAnswer::kCouldNotSet,
       "Operation not permitted"},
      {"org.freedesktop.DBus.Error.InvalidArgs", "Failed to set local time: Invalid argument",
       TimeServiceAnswer::kCouldNotSet, "Invalid argument"},
      {"org.freedesktop.DBus.Error.InvalidArgs",
       "Requested to set the clock to time before build time, refusing.",
       TimeServiceAnswer::kOutOfRange, ""},
      {"org.freedesktop.systemd1.UnitMasked",
       "Unit dbus-org.freedesktop.timedate1.service is masked.", TimeServiceAnswer::kMasked, ""},
      {"org.freedesktop.systemd1.NoSuchUnit",
       "Unit dbus-org.freedesktop.timedate1.service not found.", TimeServiceAnswer::kNotStarted,
       ""},
      {"org.freedesktop.DBus.Error.ServiceUnknown", "passed on from polkit",
       TimeServiceAnswer::kFailed, ""},
      {"org.freedesktop.DBus.Error.Spawn.ChildExited", "passed on from polkit",
       TimeServiceAnswer::kFailed, ""},
      {"org.freedesktop.DBus.Error.NoReply", "no reply", TimeServiceAnswer::kNoAnswer, ""},
      {"org.freedesktop.DBus.Error.Failed", "failed", TimeServiceAnswer::kFailed, ""},
      {"System.Error.EIO", "Input/output error", TimeServiceAnswer::kFailed, ""},
      // Close to the network time error, but not it.
      {"org.freedesktop.timedate1.Other", "other", TimeServiceAnswer::kFailed, ""},
  };
  PrivateSystemBus bus;
  TimedatedMock timedated(bus);
  if (!timedated.Failure().empty()) GTEST_SKIP() << timedated.Failure();
  TimedatedClient client(bus.Address());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.error_name) + ": " + c.message);
    ASSERT_TRUE(timedated.RefuseSetTime(c.error_name, c.message));
    const TimeServiceReply reply = Ask(client, kChristmas2030);
    EXPECT_EQ(reply.answer, c.answer) << timedated.Log();
    EXPECT_EQ(reply.why, c.why);
  }
  EXPECT_EQ(timedated.SetTimeCalls().size(), std::size(cases));
}

// What the bus itself says of a missing service, and no bus at all.
TEST(TimedatedClient, NoBusOrNoServiceOnItIsNotThere) {
  TimedatedClient no_bus(kNoSystemBus);
  EXPECT_EQ(Ask(no_bus, kChristmas2030).answer, TimeServiceAnswer::kNotThere);
  PrivateSystemBus bus;
  if (!bus.Failure().empty()) GTEST_SKIP() << bus.Failure();
  TimedatedClient without_service(bus.Address());
  EXPECT_EQ(Ask(without_service, kChristmas2030).answer, TimeServiceAnswer::kNotThere);
  // A path that is there, but no socket.
  TimedatedClient not_a_socket("unix:path=" + bus.Folder().string() + "/bus.conf");
  EXPECT_EQ(Ask(not_a_socket, kChristmas2030).answer, TimeServiceAnswer::kNotThere);
}

// A bus that has the service but fails to start it, as Debian's service
// file (Exec=/bin/false) does wherever systemd does not start it.
TEST(TimedatedClient, AServiceTheBusCannotStartIsCannotStart) {
  struct Case {
    const char* exec;
    const char* what;
  };
  const Case cases[] = {
      {"/bin/false", "Spawn.ChildExited"},
      {"/nonexistent/timedated", "Spawn.ExecFailed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrivateSystemBus bus({ActivatableService{"org.freedesktop.timedate1", c.exec}});
    if (!bus.Failure().empty()) GTEST_SKIP() << bus.Failure();
    TimedatedClient client(bus.Address());
    EXPECT_EQ(Ask(client, kChristmas2030).answer, TimeServiceAnswer::kCannotStart);
  }
}

// Without a usable libsystemd there is no sd-bus, so no service, even with
// timedated on the bus; the programs load the real one at the first call.
TEST(TimedatedClient, WithoutLibsystemdThereIsNoService) {
  EXPECT_FALSE(LoadSdBusFunctions("libkm-no-such-library.so.0").has_value());
  ASSERT_NE(SdBus(), nullptr) << "Debian's libsystemd0 is installed wherever the tests run";
  PrivateSystemBus bus;
  TimedatedMock timedated(bus);
  if (!timedated.Failure().empty()) GTEST_SKIP() << timedated.Failure();
  const auto no_library = []() -> const SdBusFunctions* { return nullptr; };
  TimedatedClient without(bus.Address(), no_library);
  EXPECT_EQ(Ask(without, kChristmas2030).answer, TimeServiceAnswer::kNotThere);
  EXPECT_TRUE(timedated.SetTimeCalls().empty()) << timedated.Log();
  TimedatedClient with(bus.Address());
  EXPECT_EQ(Ask(with, kChristmas2030).answer, TimeServiceAnswer::kDone);
}

// A service that does not answer, and a socket that takes the connection but
// never greets, as a bus daemon that hangs would: both are no answer by the
// deadline, never a missing service.
TEST(TimedatedClient, NoAnswerByTheDeadlineIsNoAnswer) {
  PrivateSystemBus bus;
  TimedatedMock timedated(bus);
  if (!timedated.Failure().empty()) GTEST_SKIP() << timedated.Failure();
  TempFolder folder;
  SilentSocket silent(folder.Path() / "silent");
  ASSERT_EQ(silent.Failure(), "");
  ASSERT_TRUE(timedated.DelaySetTime(5));
  struct Case {
    const char* name;
    std::string address;
  };
  const Case cases[] = {{"a service that sleeps", bus.Address()},
                        {"a bus that never greets", silent.Address()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimedatedClient client(c.address);
    const auto start = Clock::now();
    EXPECT_EQ(Ask(client, kChristmas2030, 300ms).answer, TimeServiceAnswer::kNoAnswer);
    const auto took = Clock::now() - start;
    EXPECT_GE(took, 250ms);
    EXPECT_LT(took, 3s);
  }
}

// The moment is read once the bus has greeted, as the call goes out, and
// not at all when nothing can be sent.
TEST(TimedatedClient, TheMomentIsReadAsTheCallGoesOut) {
  PrivateSystemBus bus;
  TimedatedMock timedated(bus);
  if (!timedated.Failure().empty()) GTEST_SKIP() << timedated.Failure();
  int reads = 0;
  const MomentNow moment = [&] {
    ++reads;
    return kChristmas2030;
  };
  TimedatedClient client(bus.Address());
  EXPECT_EQ(client.SetTime(moment, Clock::now() + 5s).answer, TimeServiceAnswer::kDone);
  EXPECT_EQ(reads, 1);
  TimedatedClient no_bus(kNoSystemBus);
  EXPECT_EQ(no_bus.SetTime(moment, Clock::now() + 5s).answer, TimeServiceAnswer::kNotThere);
  EXPECT_EQ(client.SetTime(moment, Clock::now() - 1s).answer, TimeServiceAnswer::kNoAnswer);
  EXPECT_EQ(reads, 1);
}

}  // namespace
}  // namespace km
