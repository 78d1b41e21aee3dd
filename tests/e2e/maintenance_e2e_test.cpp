// The maintenance functions run for real: the settings listing handed to the
// print spooler, the date and time entry under a process that may not set
// the clock, and the deletion of the main program's data files.

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e/harness/emulated_screen.h"
#include "e2e/harness/kmconfig_run.h"
#include "e2e/harness/pty_terminal.h"
#include "e2e/harness/screen_steps.h"
#include "e2e/harness/shell_job.h"
#include "e2e/harness/strace_run.h"
#include "support/private_system_bus.h"
#include "support/silent_socket.h"
#include "support/temp_folder.h"
#include "support/test_data.h"
#include "support/timedated_mock.h"
#include "system/posix_clock.h"

namespace km::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// --- The settings listing ---------------------------------------------------

// A settings file of distinct values (tests/support/test_data.h says why)
// and its listing as the printer gets it on `date` (MM-DD-YYYY): the golden
// listing is dated 04-30-1991 in its title line.
std::string DistinctSettingsFile() { return km::testing::TestDataFile("distinct_settings.cnf"); }
std::string DistinctListingOn(const std::string& date) {
  const std::string golden_title_end = "KOVA-MAXI    04-30-1991\r\n";
  std::string listing = km::testing::TestDataFile("distinct_listing.prn");
  const size_t at = listing.find(golden_title_end);
  if (at == std::string::npos) {
    ADD_FAILURE() << "the golden listing has no title line of 04-30-1991";
    return listing;
  }
  return listing.replace(at, golden_title_end.size(), "KOVA-MAXI    " + date + "\r\n");
}

// A stand-in print spooler first on PATH: it keeps its arguments and its
// standard input beside the working folder, talks on both its outputs, and
// exits with `exit_code`.
class StandInSpooler {
 public:
  StandInSpooler(const PtyTerminal& terminal, int exit_code)
      : args_(terminal.Folder().parent_path() / "lp-args"),
        input_(terminal.Folder().parent_path() / "lp-input") {
    terminal.WriteScript("lp",
                         "printf '%s\\n' \"$#\" \"$@\" > '" + args_.string() + "'\n" + "cat > '" +
                             input_.string() + "'\n" +
                             "echo 'SPOOLER STAND-IN ON STDOUT'\n"
                             "echo 'SPOOLER STAND-IN ON STDERR' >&2\n"
                             "exit " +
                             std::to_string(exit_code) + "\n",
                         /*on_path=*/true);
  }
  bool Ran() const { return fs::exists(args_); }
  std::string Arguments() const { return testing::ReadBytes(args_); }  // count, then one a line
  std::string Input() const { return testing::ReadBytes(input_); }

 private:
  fs::path args_;
  fs::path input_;
};

// L, then Enter at the printer-ready notice.
::testing::AssertionResult PrintTheListing(PtyTerminal& terminal) {
  terminal.Type("L");
  const auto ready = terminal.WaitForText(20, 22, " HIT 'ENTER' WHEN PRINTER IS READY... ");
  if (!ready) return ready;
  terminal.Type("<ret>");
  return ::testing::AssertionSuccess();
}

TEST(SettingsListing, GoesToTheSpoolerWholeAndRawWithNothingOnTheScreen) {
  PtyTerminal terminal;
  const std::string file = DistinctSettingsFile();
  terminal.WriteFile("KM.CNF", file);
  const StandInSpooler spooler(terminal, 0);
  const std::string date_before = TodayMonthDayYear();
  ASSERT_TRUE(StartKmconfig(terminal));
  ASSERT_TRUE(PrintTheListing(terminal));
  ASSERT_TRUE(WaitForMainMenu(terminal));
  const std::string date_after = TodayMonthDayYear();

  ASSERT_TRUE(spooler.Ran());
  EXPECT_EQ(spooler.Arguments(), "3\n-s\n-o\nraw\n");
  const std::string printed = spooler.Input();
  // The listing carries the date it was printed on; around midnight that
  // may be either day.
  if (date_before == date_after || printed != DistinctListingOn(date_after)) {
    EXPECT_EQ(printed, DistinctListingOn(date_before));
  }
  EXPECT_EQ(terminal.Output().find("SPOOLER STAND-IN"), std::string::npos)
      << "the spooler's output reached the terminal";

  std::string saved;
  ASSERT_TRUE(SaveAndReadFile(terminal, &saved));
  EXPECT_EQ(saved, file);
}

// Starts kmconfig and renames sales category 1 "Bolts": an edit that is in
// memory only, until F10.
::testing::AssertionResult StartAndRenameTheFirstCategory(PtyTerminal& terminal) {
  ::testing::AssertionResult done = StartKmconfig(terminal);
  if (!done) return done;
  terminal.Type("C");
  if (!(done = WaitForCursor(terminal, 8, 65))) return done;
  if (!(done = RetypeField(terminal, 8, 54, 11, "Bolts"))) return done;
  terminal.Type("<f1>");
  return WaitForMainMenu(terminal);
}

// The settings in memory outlive a spooler that fails.
TEST(SettingsListing, FailingSpoolerIsReportedAndTheSettingsAreStillSaved) {
  PtyTerminal terminal;
  const StandInSpooler spooler(terminal, 3);
  ASSERT_TRUE(StartAndRenameTheFirstCategory(terminal));

  ASSERT_TRUE(PrintTheListing(terminal));
  ASSERT_TRUE(terminal.WaitForScreenText("NOT PRINTED - SPOOLER FAILED (STATUS 3)"));
  EXPECT_TRUE(spooler.Ran());
  EXPECT_TRUE(terminal.Running());
  terminal.Type("x");
  ASSERT_TRUE(WaitForMainMenu(terminal));

  std::string saved;
  ASSERT_TRUE(SaveAndReadFile(terminal, &saved));
  EXPECT_EQ(saved, SettingsFileWith({{1, "Bolts"}}));
}

// A stand-in print spooler first on PATH that takes the job and then never
// finishes (in the time of a test), as an lp whose scheduler does not answer.
// It leaves its pid, and that of a child it started, beside the working
// folder.
class HangingSpooler {
 public:
  explicit HangingSpooler(const PtyTerminal& terminal)
      : pids_(terminal.Folder().parent_path() / "lp-pids") {
    terminal.WriteScript("lp",
                         "sleep 120 &\n"
                         "echo $$ $! > '" +
                             pids_.string() +
                             "'\n"
                             "cat > /dev/null\n"
                             "exec sleep 120\n",
                         /*on_path=*/true);
  }
  HangingSpooler(const HangingSpooler&) = delete;
  HangingSpooler& operator=(const HangingSpooler&) = delete;
  // A case that failed leaves nothing behind either.
  ~HangingSpooler() {
    for (const pid_t pid : Pids()) {
      kill(-pid, SIGKILL);  // the spooler's process group, when it has one
      kill(pid, SIGKILL);
    }
  }

  // The spooler's pid and its child's; none before it ran.
  std::vector<pid_t> Pids() const {
    std::ifstream in(pids_);
    std::vector<pid_t> pids;
    for (pid_t pid = 0; in >> pid;) pids.push_back(pid);
    return pids;
  }
  // Whether it ran and neither it nor its child is left (gone, or a zombie
  // that whoever inherited it has not yet reaped).
  bool AllEnded() const {
    const std::vector<pid_t> pids = Pids();
    return pids.size() == 2 && std::all_of(pids.begin(), pids.end(), [](pid_t pid) {
             std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
             std::string line;
             if (!std::getline(stat, line)) return true;
             const size_t name_end = line.rfind(')');
             return name_end != std::string::npos && line.compare(name_end + 2, 1, "Z") == 0;
           });
  }

 private:
  fs::path pids_;
};

// The listing waits no longer than its time limit for a spooler that never
// finishes: then it ends the spooler and all it started, tells the operator,
// and the menu comes back with the edits, which F10 saves.
TEST(SettingsListing, ASpoolerThatNeverFinishesIsEndedAtTheTimeLimitAndTheEditsStay) {
  PtyTerminal terminal;
  const HangingSpooler spooler(terminal);
  ASSERT_TRUE(StartAndRenameTheFirstCategory(terminal));

  ASSERT_TRUE(PrintTheListing(terminal));
  const auto printing = std::chrono::steady_clock::now();
  ASSERT_TRUE(terminal.WaitForScreenText("PRINTING CURRENT PROGRAM SETTINGS"));
  ASSERT_TRUE(terminal.WaitForScreenText("NOT PRINTED - SPOOLER TIMED OUT (30 S)", 45s));
  const auto waited = std::chrono::steady_clock::now() - printing;
  std::cout << "the listing waited "
            << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()
            << " ms for a spooler that never finishes\n";
  EXPECT_GE(waited, 29s);
  EXPECT_TRUE(
      terminal.WaitFor([&] { return spooler.AllEnded(); }, "the spooler and its child ended", 5s));
  terminal.Type("x");
  ASSERT_TRUE(WaitForMainMenu(terminal));

  std::string saved;
  ASSERT_TRUE(SaveAndReadFile(terminal, &saved));
  EXPECT_EQ(saved, SettingsFileWith({{1, "Bolts"}}));
}

// A spooler still running when kmconfig is ended (the window closed) ends
// with it, although no signal to kmconfig's process group reaches its own.
TEST(SettingsListing, ASpoolerStillRunningEndsWithKmconfig) {
  PtyTerminal terminal;
  const HangingSpooler spooler(terminal);
  ASSERT_TRUE(StartKmconfig(terminal));
  ASSERT_TRUE(PrintTheListing(terminal));
  ASSERT_TRUE(terminal.WaitFor([&] { return spooler.Pids().size() == 2; }, "the spooler started"));
  terminal.HangUp();
  const std::optional<ExitStatus> status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->signal, SIGHUP) << Describe(*status);
  EXPECT_TRUE(
      terminal.WaitFor([&] { return spooler.AllEnded(); }, "the spooler and its child ended", 5s));
}

// With a print queue of the system's own spooler (CUPS) whose backend copies
// each job to a file, the listing is checked on its way through the real lp.
// The queue is the scheduler's default; KM_E2E_CUPS_FILE names its file.
TEST(SettingsListing, ReachesTheSystemSpoolerQueue) {
  const char* queue_file = std::getenv("KM_E2E_CUPS_FILE");
  if (queue_file == nullptr || *queue_file == '\0') {
    // scripts/test tells why it could not make the queue.
    const char* why_not = std::getenv("KM_E2E_CUPS_WHY_NOT");
    GTEST_SKIP() << "KM_E2E_CUPS_FILE names no print queue file"
                 << (why_not != nullptr && *why_not != '\0' ? std::string(": ") + why_not
                                                            : std::string());
  }
  const PipedResult scheduler =
      RunWithoutTerminal("/usr/bin/lpstat", {"-r"}, fs::temp_directory_path());
  if (scheduler.out.find("scheduler is running") == std::string::npos) {
    GTEST_SKIP() << "no CUPS scheduler is running";
  }
  const fs::path output = queue_file;
  std::error_code ignored;
  fs::remove(output, ignored);

  PtyTerminal terminal;
  terminal.WriteFile("KM.CNF", DistinctSettingsFile());
  const std::string date_before = TodayMonthDayYear();
  ASSERT_TRUE(StartKmconfig(terminal));
  ASSERT_TRUE(PrintTheListing(terminal));
  ASSERT_TRUE(WaitForMainMenu(terminal));  // not held up by a failure notice
  const std::string date_after = TodayMonthDayYear();

  // The spooler copies the job out after lp has returned.
  ASSERT_TRUE(
      terminal.WaitFor([&] { return fs::exists(output); }, "the job in " + output.string(), 20s));
  const std::string printed = testing::ReadBytes(output);
  if (date_before == date_after || printed != DistinctListingOn(date_after)) {
    EXPECT_EQ(printed, DistinctListingOn(date_before));
  }
}

// --- Date and time ------------------------------------------------------------

// Stand-ins for every program a clock setting through a command line might
// run; each leaves its name in one record.
fs::path WriteClockStandIns(const PtyTerminal& terminal) {
  fs::path record = terminal.Folder().parent_path() / "ran";
  for (const char* name : {"DATE", "TIME", "date", "time", "lp", "sh"}) {
    terminal.WriteScript(name, "echo " + std::string(name) + " >> '" + record.string() + "'\n",
                         /*on_path=*/true);
  }
  return record;
}

// Whether the process may set the machine's clock (CAP_SYS_TIME effective).
bool MaySetTheClock(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("CapEff:", 0) == 0) {
      const unsigned long long effective = std::stoull(line.substr(7), nullptr, 16);
      return (effective >> 25) & 1;
    }
  }
  return true;  // unknown: assume the worst
}

std::string TypedToday() {
  const std::string today = TodayMonthDayYear();  // MM-DD-YYYY
  return today.substr(0, 2) + today.substr(3, 2) + today.substr(8, 2);
}

// Rows of the box that shows the values being set, as the date and time
// screen test pictures it: the title, and the date (MM/DD/YY) and the time
// (eight cells, as typed) it shows.
constexpr std::string_view kConfirmationTitleRow = R"(
     4|                   ║   RESETTING THE SYSTEM DATE & TIME      ║                  |
)";
std::string ConfirmationDateRow(const std::string& date) {
  return R"(
     8|                   ║            DATE: )" +
         date + R"(               ║                  |
)";
}
std::string ConfirmationTimeRow(const std::string& time) {
  return R"(
     9|                   ║            TIME: )" +
         time + R"(               ║                  |
)";
}

TEST(DateAndTime, ValidEntryWithoutTheRightToSetTheClockIsReported) {
  PtyTerminal terminal;
  const fs::path record = WriteClockStandIns(terminal);
  ASSERT_TRUE(StartKmconfig(terminal));
  const std::vector<std::string> files = FolderListing(terminal);
  ASSERT_TRUE(OpenDateEntry(terminal));
  const std::string typed = TypedToday();
  terminal.Type(typed + "<ret>");
  const std::string date = typed.substr(0, 2) + "/" + typed.substr(2, 2) + "/" + typed.substr(4);
  ASSERT_TRUE(terminal.WaitForText(10, 46, date));
  ASSERT_TRUE(WaitForScreen(terminal, 11, 26, "Enter Current Time: --------", 11, 46));

  // Today's date and, on an empty field, the time it is now: even if the
  // clock could be set, it would not move.
  ASSERT_FALSE(MaySetTheClock(terminal.Pid())) << "kmconfig runs with CAP_SYS_TIME";
  terminal.Type("<ret>");
  ASSERT_TRUE(terminal.WaitForScreenText("CLOCK NOT SET - NO PERMISSION"));
  EXPECT_TRUE(
      TextRowsAre(terminal, std::string(kConfirmationTitleRow) + ConfirmationDateRow(date)));
  // The time of day it was, which the test cannot know to the second.
  EXPECT_EQ(terminal.TextAt(9, 33, 6), "TIME: ");
  terminal.Type("x");
  ASSERT_TRUE(WaitForMainMenu(terminal));

  EXPECT_EQ(FolderListing(terminal), files);
  EXPECT_FALSE(fs::exists(record)) << testing::ReadBytes(record);
  EXPECT_EQ(terminal.StandInRecord(), "");
}

// A time that a command line would read as a redirection is only text here.
TEST(DateAndTime, TimeWithARedirectionSignCreatesAndRunsNothing) {
  PtyTerminal terminal;
  const fs::path record = WriteClockStandIns(terminal);
  ASSERT_TRUE(StartKmconfig(terminal));
  const std::vector<std::string> files = FolderListing(terminal);
  ASSERT_TRUE(OpenDateEntry(terminal));
  terminal.Type("<ret>");  // today
  ASSERT_TRUE(WaitForCursor(terminal, 11, 46));
  terminal.Type("12:00>99");
  ASSERT_TRUE(terminal.WaitForText(11, 46, "12:00>99"));
  terminal.Type("<ret>");
  // Today's date is tried all the same, which the test run may not set.
  ASSERT_TRUE(terminal.WaitForScreenText("DATE: NO PERMISSION - NO SUCH TIME"));
  EXPECT_TRUE(TextRowsAre(terminal, ConfirmationTimeRow("12:00>99")));
  terminal.Type("x");
  ASSERT_TRUE(WaitForMainMenu(terminal));

  EXPECT_EQ(FolderListing(terminal), files);
  EXPECT_FALSE(terminal.FileExists("99"));
  EXPECT_FALSE(fs::exists(record)) << testing::ReadBytes(record);
  EXPECT_EQ(terminal.StandInRecord(), "");
}

// The clock's two halves under strace: the date is tried, then the time,
// each whatever became of the other. The test run may set neither.
TEST(DateAndTime, TheDateAndTheTimeAreEachTriedWhateverBecameOfTheOther) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << kStrace << " is not installed";
  struct Case {
    const char* name;
    std::string date;                  // typed into the date field
    const char* time;                  // typed into the time field
    const char* notice;                // what the operator is told
    std::vector<std::string> results;  // of the clock_settime calls, in order
  };
  const Case cases[] = {
      {"date refused by the system",
       TypedToday(),
       "093000",
       "CLOCK NOT SET - NO PERMISSION",
       {"-1 EPERM", "-1 EPERM"}},
      {"date before 1970",
       "010160",
       "093000",
       "DATE: OUT OF RANGE - TIME: NO PERMISSION",
       {"-1 EINVAL", "-1 EPERM"}},
      {"impossible date, good time",
       "0:/01/99",
       "093000",
       "NO SUCH DATE - TIME: NO PERMISSION",
       {"-1 EPERM"}},
      {"good date, impossible time",
       TypedToday(),
       "99:99:99",
       "DATE: NO PERMISSION - NO SUCH TIME",
       {"-1 EPERM"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal terminal;
    terminal.WriteStandInKm();
    const fs::path log = terminal.Folder().parent_path() / "clock.trace";
    ASSERT_TRUE(terminal.Run(kStrace, {"-f", "-qq", "-o", log.string(), "-e",
                                       "trace=clock_settime,settimeofday", KMCONFIG_BINARY}));
    ASSERT_TRUE(WaitForMainMenu(terminal));
    ASSERT_TRUE(OpenDateEntry(terminal));
    terminal.Type(c.date + "<ret>");
    ASSERT_TRUE(WaitForCursor(terminal, 11, 46));
    terminal.Type(std::string(c.time) + "<ret>");
    ASSERT_TRUE(terminal.WaitForScreenText(c.notice));
    EXPECT_TRUE(TextRowsAre(terminal, kConfirmationTitleRow));
    terminal.Type("x");
    ASSERT_TRUE(WaitForMainMenu(terminal));

    std::vector<std::string> results;
    std::ifstream trace(log);
    for (std::string line; std::getline(trace, line);) {
      if (line.find("clock_settime(CLOCK_REALTIME") == std::string::npos) continue;
      const size_t equals = line.rfind(" = ");
      const std::string result = line.substr(equals + 3);
      results.push_back(result.substr(0, result.find(' ', 3)));
    }
    EXPECT_EQ(results, c.results);
  }
}

// --- Date and time through the system's time service ------------------------

// A zone half an hour off UTC, spelt out so that no time zone database is
// needed: local time and UTC differ in hours and minutes alike.
constexpr const char* kZone = "IST-5:30";
constexpr std::time_t kZoneOffset = 5 * 3600 + 30 * 60;

// Year, month, day, hour, minute, second of `seconds` since the epoch in kZone,
// worked out here rather than by the C library kmconfig uses.
std::vector<int> InZone(std::time_t seconds) {
  const std::time_t local = seconds + kZoneOffset;
  tm fields{};
  gmtime_r(&local, &fields);
  return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
          fields.tm_hour,        fields.tm_min,     fields.tm_sec};
}

std::string Shown(const std::vector<int>& f) {
  char text[40];
  (void)std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", f[0], f[1], f[2], f[3],
                      f[4], f[5]);
  return text;
}

// kmconfig on a pty whose system bus is `bus`, in kZone, under strace when it
// is installed so that every attempt to set the clock directly is logged.
::testing::AssertionResult StartOnBus(PtyTerminal& terminal, const std::string& bus_address,
                                      const fs::path& trace) {
  RunOptions options;
  options.env["DBUS_SYSTEM_BUS_ADDRESS"] = bus_address;
  options.env["TZ"] = kZone;
  terminal.WriteStandInKm();
  const auto started =
      terminal.Run(kStrace,
                   {"-f", "-qq", "-o", trace.string(), "-e",
                    "trace=clock_settime,settimeofday,clock_adjtime,adjtimex", KMCONFIG_BINARY},
                   options);
  if (!started) return started;
  return WaitForMainMenu(terminal);
}

// The calls that would have set the clock directly, as strace logged them.
std::vector<std::string> DirectClockCalls(const fs::path& trace) {
  std::vector<std::string> calls;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    if (line.find("clock_settime(") != std::string::npos ||
        line.find("settimeofday(") != std::string::npos) {
      calls.push_back(line);
    }
  }
  return calls;
}

// The date, then the time, each as SetTime with the local moment in the
// machine's zone; the stand-in service moves no clock, so the time is set on
// the date the clock really shows.
TEST(DateAndTime, TheTimeServiceSetsTheDateThenTheTimeInTheLocalZone) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << kStrace << " is not installed";
  testing::PrivateSystemBus bus;
  testing::TimedatedMock timedated(bus);
  if (!timedated.Failure().empty()) GTEST_SKIP() << timedated.Failure();
  PtyTerminal terminal;
  const fs::path trace = terminal.Folder().parent_path() / "clock.trace";
  ASSERT_TRUE(StartOnBus(terminal, bus.Address(), trace));
  const std::vector<int> before = InZone(std::time(nullptr));
  ASSERT_TRUE(EnterDateAndTime(terminal, "122530", "143000"));
  ASSERT_TRUE(WaitForMainMenu(terminal));  // no notice: both were set
  const std::vector<int> after = InZone(std::time(nullptr));

  const std::vector<testing::SetTimeCall> calls = timedated.SetTimeCalls();
  ASSERT_EQ(calls.size(), 2u) << timedated.Log();
  std::string record;
  for (const testing::SetTimeCall& call : calls) {
    EXPECT_FALSE(call.relative);
    EXPECT_FALSE(call.interactive);
    EXPECT_EQ(call.microseconds % 1000000, 0);
    const std::vector<int> local = InZone(static_cast<std::time_t>(call.microseconds / 1000000));
    record += "SetTime(" + std::to_string(call.microseconds) + ", false, false) = " + Shown(local) +
              " " + kZone + "; ";
  }
  // For the record of a run: in the test's output (and so in scripts/test's
  // JUnit file) and as a property in GoogleTest's own XML.
  std::cout << "SetTime calls, TZ=" << kZone << ": " << record << std::endl;
  ::testing::Test::RecordProperty("SetTimeCalls", record);
  SCOPED_TRACE(record);
  // The date step: 12/25/2030 at the time of day it was.
  const std::vector<int> date_step = InZone(calls[0].microseconds / 1000000);
  EXPECT_EQ(std::vector<int>(date_step.begin(), date_step.begin() + 3),
            std::vector<int>({2030, 12, 25}));
  const auto seconds_of_day = [](const std::vector<int>& f) {
    return f[3] * 3600 + f[4] * 60 + f[5];
  };
  if (before[2] == after[2]) {
    EXPECT_GE(seconds_of_day(date_step), seconds_of_day(before) - 1);
    EXPECT_LE(seconds_of_day(date_step), seconds_of_day(after));
  }
  // The time step: 14:30:00 on today's date.
  const std::vector<int> time_step = InZone(calls[1].microseconds / 1000000);
  EXPECT_EQ(std::vector<int>(time_step.begin() + 3, time_step.end()),
            std::vector<int>({14, 30, 0}));
  const std::vector<int> shown_date(time_step.begin(), time_step.begin() + 3);
  if (shown_date != std::vector<int>(before.begin(), before.begin() + 3)) {
    EXPECT_EQ(shown_date, std::vector<int>(after.begin(), after.begin() + 3));  // midnight
  }
  EXPECT_EQ(DirectClockCalls(trace), std::vector<std::string>{});
}

// timedated's refusals are its verdict: nothing is set, not even directly,
// and the operator is told why. Polkit's refusal and the service's own
// failure to set the clock (a container's timedated, allowed by polkit but
// not by the kernel) come under the same error name; the message tells
// them apart.
TEST(DateAndTime, TheTimeServicesRefusalSetsNothingAndIsTold) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << kStrace << " is not installed";
  struct Case {
    const char* error_name;
    const char* message;
    const char* notice;
  };
  const Case cases[] = {
      {"org.freedesktop.timedate1.AutomaticTimeSyncEnabled",
       "Automatic time synchronization is enabled", "CLOCK NOT SET - NETWORK TIME ON"},
      {"org.freedesktop.DBus.Error.AccessDenied", "Permission denied",
       "CLOCK NOT SET - NO PERMISSION"},
      {"org.freedesktop.DBus.Error.AccessDenied",
       "Failed to set local time: Operation not permitted",
       "CLOCK NOT SET - SERVICE: NOT PERMITTED"},
      {"org.freedesktop.systemd1.UnitMasked",
       "Unit dbus-org.freedesktop.timedate1.service is masked.", "CLOCK NOT SET - SERVICE MASKED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.error_name) + ": " + c.message);
    testing::PrivateSystemBus bus;
    testing::TimedatedMock timedated(bus);
    if (!timedated.Failure().empty()) GTEST_SKIP() << timedated.Failure();
    ASSERT_TRUE(timedated.RefuseSetTime(c.error_name, c.message));
    PtyTerminal terminal;
    const fs::path trace = terminal.Folder().parent_path() / "clock.trace";
    ASSERT_TRUE(StartOnBus(terminal, bus.Address(), trace));
    ASSERT_TRUE(EnterDateAndTime(terminal, "122530", "143000"));
    ASSERT_TRUE(terminal.WaitForScreenText(c.notice));
    EXPECT_TRUE(TextRowsAre(terminal, std::string(kConfirmationTitleRow) +
                                          ConfirmationDateRow("12/25/30") +
                                          ConfirmationTimeRow("14:30:00")));
    terminal.Type("x");
    ASSERT_TRUE(WaitForMainMenu(terminal));
    // Both steps were tried, and both refused.
    EXPECT_EQ(timedated.SetTimeCalls().size(), 2u) << timedated.Log();
    EXPECT_EQ(DirectClockCalls(trace), std::vector<std::string>{});
  }
}

// Whether systemd started this machine, as sd_booted tells it: kmconfig
// words the direct way's refusal by it.
bool BootedWithSystemd() { return fs::is_directory("/run/systemd/system"); }

// A bus without timedated (a container with a bus of its own), and one that
// has its service file but cannot start it (Debian's Exec=/bin/false, where
// systemd does not start it: Spawn.ChildExited), are a machine without the
// service: the clock is set directly, which this run may not.
TEST(DateAndTime, WithoutAServiceThatRunsTheClockIsSetDirectly) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << kStrace << " is not installed";
  struct Case {
    const char* name;
    std::vector<testing::ActivatableService> activatable;
    const char* under_systemd;  // the reason where systemd started the machine
  };
  const Case cases[] = {
      {"a bus without the service", {}, "NO TIME SERVICE"},
      {"a bus that cannot start it",
       {{"org.freedesktop.timedate1", "/bin/false"}},
       "SERVICE WILL NOT START"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::PrivateSystemBus bus(c.activatable);
    if (!bus.Failure().empty()) GTEST_SKIP() << bus.Failure();
    PtyTerminal terminal;
    const fs::path trace = terminal.Folder().parent_path() / "clock.trace";
    ASSERT_TRUE(StartOnBus(terminal, bus.Address(), trace));
    ASSERT_TRUE(EnterDateAndTime(terminal, "", ""));  // today, now
    const std::string reason = BootedWithSystemd() ? c.under_systemd : "NO PERMISSION";
    ASSERT_TRUE(terminal.WaitForScreenText("CLOCK NOT SET - " + reason));
    terminal.Type("x");
    ASSERT_TRUE(WaitForMainMenu(terminal));
    const std::vector<std::string> calls = DirectClockCalls(trace);
    ASSERT_EQ(calls.size(), 2u);
    for (const std::string& call : calls) {
      EXPECT_NE(call.find("clock_settime(CLOCK_REALTIME"), std::string::npos) << call;
      EXPECT_NE(call.find("= -1 EPERM"), std::string::npos) << call;
    }
  }
}

// A service that takes the call and never answers (stopped), and a socket
// that takes the connection and never greets (a bus daemon that hangs): one
// limit for the whole setting, the time not asked for after the date went
// unanswered, nothing set directly, and a key typed during the wait does not
// answer the notice, which stays until a key pressed after it shows.
TEST(DateAndTime, NoAnswerInTimeEndsTheSettingAndItsNoticeWaitsForALaterKey) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << kStrace << " is not installed";
  constexpr const char* kNotice = "CLOCK NOT SET - SERVICE NOT ANSWERING";
  for (const bool stopped_service : {true, false}) {
    SCOPED_TRACE(stopped_service ? "a service that never answers" : "a bus that never greets");
    testing::PrivateSystemBus bus;
    testing::TimedatedMock timedated(bus);
    if (!timedated.Failure().empty()) GTEST_SKIP() << timedated.Failure();
    testing::SilentSocket silent(bus.Folder() / "silent");
    ASSERT_EQ(silent.Failure(), "");
    PtyTerminal terminal;
    const fs::path trace = terminal.Folder().parent_path() / "clock.trace";
    ASSERT_TRUE(StartOnBus(terminal, stopped_service ? bus.Address() : silent.Address(), trace));
    timedated.Stop();
    ASSERT_TRUE(EnterDateAndTime(terminal, "122530", "143000"));
    const auto entered = std::chrono::steady_clock::now();
    ASSERT_TRUE(terminal.WaitForScreenText("RESETTING THE SYSTEM DATE & TIME"));
    terminal.Pause(1000ms);
    terminal.Type("x");  // typed during the wait
    ASSERT_TRUE(terminal.WaitForScreenText(kNotice, 3 * PosixClock::kSetLimit));
    const auto waited = std::chrono::steady_clock::now() - entered;
    EXPECT_GE(waited, PosixClock::kSetLimit - 200ms);
    EXPECT_LT(waited, PosixClock::kSetLimit * 3 / 2) << "more than one limit";
    EXPECT_TRUE(TextRowsAre(terminal, std::string(kConfirmationTitleRow) +
                                          ConfirmationDateRow("12/25/30") +
                                          ConfirmationTimeRow("14:30:00")));
    terminal.Pause(500ms);
    EXPECT_TRUE(terminal.WaitForScreenText(kNotice, 0ms)) << "the key typed before answered it";
    terminal.Type("x");
    ASSERT_TRUE(WaitForMainMenu(terminal));
    // The stopped service goes on with what it was sent: the date alone.
    timedated.Continue();
    EXPECT_EQ(timedated.SetTimeCalls().size(), stopped_service ? 1u : 0u) << timedated.Log();
    EXPECT_EQ(DirectClockCalls(trace), std::vector<std::string>{});
  }
}

// The date refused by the service's policy, the time one that does not
// exist today (the hour skipped as summer time begins, in a zone where it
// begins today): two reasons, each told whole in a notice of its own, in
// turn, the date's first.
TEST(DateAndTime, TwoReasonsAreEachToldWhole) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << kStrace << " is not installed";
  testing::PrivateSystemBus bus;
  testing::TimedatedMock timedated(bus);
  if (!timedated.Failure().empty()) GTEST_SKIP() << timedated.Failure();
  ASSERT_TRUE(
      timedated.RefuseSetTime("org.freedesktop.DBus.Error.AccessDenied", "Permission denied"));
  // Summer time from 02:00 today (Jn: day n of 365, 29 February not
  // counted) to 02:00 tomorrow, an hour ahead.
  const std::time_t now = std::time(nullptr);
  tm today{};
  gmtime_r(&now, &today);
  const int year = today.tm_year + 1900;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int day = today.tm_yday + 1 - (leap && today.tm_yday >= 59 ? 1 : 0);
  // An hour ahead of UTC after 02:00: from 23:00 UTC on it is tomorrow there.
  if (today.tm_hour >= 22) GTEST_SKIP() << "too near midnight UTC";
  const std::string zone =
      "XST0XDT,J" + std::to_string(day) + "/2,J" + std::to_string(day % 365 + 1) + "/2";
  PtyTerminal terminal;
  const fs::path trace = terminal.Folder().parent_path() / "clock.trace";
  RunOptions options;
  options.env["DBUS_SYSTEM_BUS_ADDRESS"] = bus.Address();
  options.env["TZ"] = zone;
  terminal.WriteStandInKm();
  ASSERT_TRUE(terminal.Run(kStrace,
                           {"-f", "-qq", "-o", trace.string(), "-e",
                            "trace=clock_settime,settimeofday", KMCONFIG_BINARY},
                           options));
  ASSERT_TRUE(WaitForMainMenu(terminal));
  // A date far from today, where the zone keeps no summer time.
  const std::string date = today.tm_mon == 0 ? "070130" : "011530";
  ASSERT_TRUE(EnterDateAndTime(terminal, date, "023000"));
  ASSERT_TRUE(terminal.WaitForScreenText("DATE NOT SET - NO PERMISSION")) << zone;
  EXPECT_TRUE(TextRowsAre(terminal, ConfirmationTimeRow("02:30:00")));
  terminal.Type("x");
  ASSERT_TRUE(terminal.WaitForScreenText("TIME NOT SET - NOT A VALID DATE OR TIME"));
  terminal.Type("x");
  ASSERT_TRUE(WaitForMainMenu(terminal));
  // Only the date reached the service; the time was refused here.
  EXPECT_EQ(timedated.SetTimeCalls().size(), 1u) << timedated.Log();
  EXPECT_EQ(DirectClockCalls(trace), std::vector<std::string>{});
}

// --- Erase data files ---------------------------------------------------------

TEST(EraseDataFiles, DeletesTheChosenFileKeepsAReadOnlyOneAndTouchesNoOther) {
  PtyTerminal terminal;
  terminal.WriteFile("CUSTOMER.DTA", "customer records\r\n");
  terminal.WriteFile("INVOICE.DTA", "invoice records\r\n", 0444);
  const std::map<std::string, std::string> others = {
      {"customer.dta", "lower case\r\n"},
      {"CUSTOMER.DTA.BAK", "backup\r\n"},
      {"OTHER.DTA", "other\r\n"},
  };
  for (const auto& [name, bytes] : others) terminal.WriteFile(name, bytes);
  ASSERT_TRUE(StartKmconfig(terminal));

  auto choose = [&](const char* file_key) -> ::testing::AssertionResult {
    terminal.Type("E");
    auto shown = terminal.WaitForText(18, 28, "Continue Or Quit? (C/Q): ");
    if (!shown) return shown;
    terminal.Type("C");
    shown = terminal.WaitForText(14, 27, "Delete Which File? (C/I/Q): ");
    if (!shown) return shown;
    terminal.Type(file_key);
    return terminal.WaitForText(20, 27, " Once Erased - Gone Forever ");
  };

  ASSERT_TRUE(choose("C"));
  // The question above the frame and the warning below it, as the erasing's
  // screen test has them, once the frame is drawn to its end.
  EXPECT_TRUE(WaitUntilTextRowsAre(terminal, R"(
    18|                   DELETE CUSTOMER.DTA - Are You Sure? (Y/N):                   |
    20|                           Once Erased - Gone Forever                           |
  )"));
  EXPECT_TRUE(terminal.FileExists("CUSTOMER.DTA"));
  terminal.Type("Y");
  ASSERT_TRUE(terminal.WaitForText(20, 26, " CUSTOMER.DTA HAS BEEN DELETED "));
  EXPECT_FALSE(terminal.FileExists("CUSTOMER.DTA"));
  EXPECT_TRUE(WaitForBells(terminal, 1));
  terminal.Type("x");
  ASSERT_TRUE(WaitForMainMenu(terminal));

  // A file nobody may write counts as read-only: refused, without a word.
  ASSERT_TRUE(choose("I"));
  EXPECT_TRUE(WaitUntilTextRowsAre(terminal, R"(
    18|                   DELETE INVOICE.DTA - Are You Sure? (Y/N):                    |
    20|                           Once Erased - Gone Forever                           |
  )"));
  const size_t before_yes = terminal.Output().size();
  terminal.Type("Y");
  ASSERT_TRUE(WaitForMainMenu(terminal));
  EXPECT_EQ(terminal.Output().find("HAS BEEN DELETED", before_yes), std::string::npos);
  EXPECT_EQ(terminal.Bells(), 1);

  std::vector<std::string> lines;
  ASSERT_TRUE(SaveAndReadSettings(terminal, &lines));
  std::string bytes;
  ASSERT_TRUE(terminal.ReadFile("INVOICE.DTA", &bytes));
  EXPECT_EQ(bytes, "invoice records\r\n");
  struct stat info {};
  ASSERT_EQ(stat((terminal.Folder() / "INVOICE.DTA").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0444u);
  for (const auto& [name, expected] : others) {
    ASSERT_TRUE(terminal.ReadFile(name, &bytes)) << name;
    EXPECT_EQ(bytes, expected) << name;
  }
}

}  // namespace
}  // namespace km::e2e
