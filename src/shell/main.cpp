// kmconfig: the configuration utility of the KOVA-MAXI invoicing package.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "console/program_session.h"
#include "settings/change_record.h"
#include "settings/settings_file.h"
#include "shell/start_up.h"
#include "system/exec_launcher.h"
#include "system/folder_lock.h"
#include "system/hardware_clock.h"
#include "system/posix_clock.h"
#include "system/posix_file_system.h"
#include "system/process_environment.h"
#include "system/resolved_path.h"
#include "system/spooler_printer.h"
#include "system/system_journal.h"
#include "system/timedated_client.h"
#include "terminal/terminal_signals.h"
#include "terminal/tty_terminal.h"
#include "text/control_characters.h"
#include "version.h"

namespace {

constexpr const char* kUsage = "usage: kmconfig [--help | --version]\n";

void PrintHelp() {
  (void)std::fputs(
      "kmconfig - configure the KOVA-MAXI invoicing package\n"
      "\n"
      "Run it with no arguments in the folder that holds the package. It edits the\n"
      "settings in KM.CNF (created with the factory defaults when missing), and F10\n"
      "saves them and starts the main program ./KM in its place.\n"
      "\n"
      "  --help     show this text\n"
      "  --version  show the version\n",
      stdout);
}

// The status for text printed to standard output: a failed write (a full
// disk, a closed pipe) must not pass for success.
int OutputWritten() {
  // Text may still sit in the buffer, so it is flushed before the error flag is read; the flag
  // also keeps a failure from an earlier write.
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
  // Saved at once, since the calls that follow may change errno.
  const int error = errno;
  (void)std::fprintf(stderr, "kmconfig: cannot write the output: %s\n", std::strerror(error));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    PrintHelp();
    return OutputWritten();
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("kmconfig %s (KOVA-MAXI 2.8 settings)\n", km::kProgramVersion);
    return OutputWritten();
  }
  if (argc > 1) {
    // An argument, like TERM below, may hold anything: none of it may drive
    // the terminal the message goes to.
    (void)std::fprintf(stderr, "kmconfig: unknown argument '%s'\n%s",
                       km::EscapeControlCharacters(argv[1]).c_str(), kUsage);
    return 2;
  }
  if (!km::StandardStreamsAreTerminals()) {
    (void)std::fputs("kmconfig: needs a terminal on standard input and output\n", stderr);
    return 2;
  }
  km::UseTheEnvironmentsLocale();

  km::TtyTerminal terminal;
  std::string error;
  if (!terminal.Start(&error)) {
    (void)std::fprintf(stderr, "kmconfig: %s\n", km::EscapeControlCharacters(error).c_str());
    return 2;
  }
  // A spooler still at work when the program is killed is ended with it.
  km::SpoolerPrinter printer(km::kSpoolerTimeLimit, km::SetChildGroupEndedWithProgram);
  km::TimedatedClient time_service;
  km::HardwareClock hardware_clock;
  km::PosixClock clock(time_service, hardware_clock);
  km::ExecLauncher launcher;
  // The file system and the lock work in the same folders, found once.
  const auto folders = std::make_shared<km::OpenFolders>();
  km::PosixFileSystem files(folders);
  km::FolderLock lock(folders);
  km::SystemJournal journal(km::StandingRecordFields("kmconfig", km::SudoUser()));
  km::Session session(km::Devices{terminal, printer, clock, launcher, files, lock, journal});
  // The records name the settings file the one way kmcnf names it too.
  session.record.SetOrigin({km::ResolvedPath(std::string(km::kSettingsFileName)), ""});
  const int status = km::RunConfigure(session);
  terminal.Release();
  return status;
}
