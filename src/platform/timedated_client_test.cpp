/*
 * Runs TimedatedClient against a private bus with a mock time service on it, and against buses
 * that are missing, silent or without the service, and checks which TimeServiceAnswer comes back.
 * The client is given the bus address through its constructor, so the computer's own time service
 * is not asked. Tests that use the mock skip when it reports a failure, and then read its record
 * of calls to see what the client sent. The two time limit tests measure how long SetTime took.
 */
#include "platform/timedated_client.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/sd_bus_functions.h"
#include "support/private_system_bus.h"
#include "support/temp_folder.h"
#include "support/timedated_mock.h"

namespace km {
namespace {

using namespace std::chrono_literals;
using testing::kNoSystemBus;
using testing::PrivateSystemBus;
using testing::SetTimeCall;
using testing::TempFolder;
using testing::TimedatedMock;

// 2030-12-25 09:00:00 UTC.
constexpr std::int64_t kChristmas2030 = 1924419600LL * 1000000;

// The client keeps no connection between calls, so the second SetTime connects again and must
// deliver its own value, 1000000 microseconds (one second) after the first.
TEST(TimedatedClient, SetsTheTimeAbsoluteAndWithoutAPrompt) {
  PrivateSystemBus bus;
  TimedatedMock timedated(bus);
  if (!timedated.Failure().empty()) GTEST_SKIP() << timedated.Failure();
  TimedatedClient client(bus.Address(), TimedatedClient::kCallTimeout);
  EXPECT_EQ(client.SetTime(kChristmas2030), TimeServiceAnswer::kDone);
  EXPECT_EQ(client.SetTime(kChristmas2030 + 1000000), TimeServiceAnswer::kDone);
  const std::vector<SetTimeCall> calls = timedated.SetTimeCalls();
  ASSERT_EQ(calls.size(), 2u) << timedated.Log();
  EXPECT_EQ(calls[0].microseconds, kChristmas2030);
  EXPECT_EQ(calls[1].microseconds, kChristmas2030 + 1000000);
  for (const SetTimeCall& call : calls) {
    EXPECT_FALSE(call.relative);
    EXPECT_FALSE(call.interactive);
  }
}

// Each refusal timedated gives, and the bus's own answers for a name that
// nobody owns, raised by the mock in timedated's place.
TEST(TimedatedClient, EachRefusalIsTheServicesVerdict) {
  struct Case {
    const char* error_name;
    TimeServiceAnswer answer;
  };
  // The names are spelled out here, not taken from the sd-bus macros that kVerdicts uses, so a
  // wrong entry there shows. The last three match no entry and fall through the table to kFailed.
  const Case cases[] = {
      {"org.freedesktop.timedate1.AutomaticTimeSyncEnabled", TimeServiceAnswer::kNetworkTime},
      {"org.freedesktop.DBus.Error.AccessDenied", TimeServiceAnswer::kNoPermission},
      {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
       TimeServiceAnswer::kNoPermission},
      {"org.freedesktop.DBus.Error.InvalidArgs", TimeServiceAnswer::kOutOfRange},
      {"org.freedesktop.DBus.Error.ServiceUnknown", TimeServiceAnswer::kNotThere},
      {"org.freedesktop.DBus.Error.NameHasNoOwner", TimeServiceAnswer::kNotThere},
      {"org.freedesktop.DBus.Error.NoReply", TimeServiceAnswer::kNoAnswer},
      {"org.freedesktop.DBus.Error.Failed", TimeServiceAnswer::kFailed},
      {"System.Error.EIO", TimeServiceAnswer::kFailed},
      // Close to the network time error, but not it.
      {"org.freedesktop.timedate1.Other", TimeServiceAnswer::kFailed},
  };
  PrivateSystemBus bus;
  TimedatedMock timedated(bus);
  if (!timedated.Failure().empty()) GTEST_SKIP() << timedated.Failure();
  TimedatedClient client(bus.Address(), TimedatedClient::kCallTimeout);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error_name);
    ASSERT_TRUE(timedated.RefuseSetTime(c.error_name));
    EXPECT_EQ(client.SetTime(kChristmas2030), c.answer) << timedated.Log();
  }
  // Each refused call reached the mock exactly once: the client does not repeat a refused call.
  EXPECT_EQ(timedated.SetTimeCalls().size(), std::size(cases));
}

TEST(TimedatedClient, NoBusOrNoServiceOnItIsNotThere) {
  EXPECT_EQ(TimedatedClient(kNoSystemBus, TimedatedClient::kCallTimeout).SetTime(kChristmas2030),
            TimeServiceAnswer::kNotThere);
  PrivateSystemBus bus;
  if (!bus.Failure().empty()) GTEST_SKIP() << bus.Failure();
  // The bus greets the client here, so this kNotThere comes from the bus's error name by way of
  // kVerdicts, not from a failed connection.
  EXPECT_EQ(TimedatedClient(bus.Address(), TimedatedClient::kCallTimeout).SetTime(kChristmas2030),
            TimeServiceAnswer::kNotThere);
  // A path that is there, but no socket.
  EXPECT_EQ(TimedatedClient("unix:path=" + bus.Folder().string() + "/bus.conf",
                            TimedatedClient::kCallTimeout)
                .SetTime(kChristmas2030),
            TimeServiceAnswer::kNotThere);
}

// Without a usable libsystemd there is no sd-bus, so no service, even with
// timedated on the bus; the programs load the real one at the first call.
TEST(TimedatedClient, WithoutLibsystemdThereIsNoService) {
  EXPECT_FALSE(LoadSdBusFunctions("libkm-no-such-library.so.0").has_value());
  ASSERT_NE(SdBus(), nullptr) << "Debian's libsystemd0 is installed wherever the tests run";
  PrivateSystemBus bus;
  TimedatedMock timedated(bus);
  if (!timedated.Failure().empty()) GTEST_SKIP() << timedated.Failure();
  // Captures nothing, so it converts to the plain function pointer the constructor takes.
  const auto no_library = []() -> const SdBusFunctions* { return nullptr; };
  EXPECT_EQ(TimedatedClient(bus.Address(), TimedatedClient::kCallTimeout, no_library)
                .SetTime(kChristmas2030),
            TimeServiceAnswer::kNotThere);
  EXPECT_TRUE(timedated.SetTimeCalls().empty()) << timedated.Log();
  // The same bus and mock now answer, so the kNotThere above came from the null functions and not
  // from the bus.
  EXPECT_EQ(TimedatedClient(bus.Address(), TimedatedClient::kCallTimeout).SetTime(kChristmas2030),
            TimeServiceAnswer::kDone);
}

TEST(TimedatedClient, AServiceThatDoesNotAnswerInTimeIsNotWaitedFor) {
  PrivateSystemBus bus;
  TimedatedMock timedated(bus);
  if (!timedated.Failure().empty()) GTEST_SKIP() << timedated.Failure();
  ASSERT_TRUE(timedated.DelaySetTime(5));
  // The 300 ms hold for the greeting and for the call, each. The greeting succeeds here and the
  // call runs out, hence kNoAnswer and not kNotThere.
  TimedatedClient client(bus.Address(), 300ms);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client.SetTime(kChristmas2030), TimeServiceAnswer::kNoAnswer);
  // Below the 5 seconds of kCallTimeout, so a client that ignored the limit it was given would
  // fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

// A socket that takes the connection but never answers, as a bus daemon
// that hangs would: the greeting is given up after the time limit, and the
// clock is then set the direct way.
TEST(TimedatedClient, ABusThatNeverGreetsIsNotThereAfterTheLimit) {
  TempFolder folder;
  const std::string path = (folder.Path() / "silent").string();
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  // Zeroed, because string::copy writes no terminator; the size check below keeps at least one
  // zero byte behind the path.
  sockaddr_un where{};
  where.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof(where.sun_path));
  path.copy(where.sun_path, path.size());
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&where), sizeof(where)), 0);
  // Nothing accepts the connection. The kernel completes a connect to a listening Unix socket by
  // itself, so the client gets as far as the greeting and waits there.
  ASSERT_EQ(listen(listener, 4), 0);
  TimedatedClient client("unix:path=" + path, 300ms);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client.SetTime(kChristmas2030), TimeServiceAnswer::kNotThere);
  const auto took = std::chrono::steady_clock::now() - start;
  // The lower bound proves the wait: a connection refused at once would give the same kNotThere.
  EXPECT_GE(took, 250ms);
  EXPECT_LT(took, 3s);
  close(listener);
}

}  // namespace
}  // namespace km
