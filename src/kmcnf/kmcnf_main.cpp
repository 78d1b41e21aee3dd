// kmcnf: the KOVA-MAXI settings file from scripts.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "kmcnf/command_line.h"
#include "kmcnf/settings_files.h"
#include "settings/change_record.h"
#include "system/folder_lock.h"
#include "system/posix_file_system.h"
#include "system/process_environment.h"
#include "system/system_journal.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The file system and the lock work in the same folders, found once, so
  // that a folder swapped during a change changes nothing outside the one
  // first found.
  const auto folders = std::make_shared<km::OpenFolders>();
  km::PosixFileSystem file_system(folders);
  km::FolderLock lock(folders);
  km::SettingsFiles files(file_system, lock);
  km::SystemJournal journal(km::StandingRecordFields("kmcnf", km::SudoUser()));
  int status = km::RunKmcnf(args, std::cin, std::cout, std::cerr, files, journal);
  // Output that could not be written (a full disk, a closed pipe) is no success.
  std::cout.flush();
  if (!std::cout && status == km::kKmcnfDone) {
    (void)std::fprintf(stderr, "kmcnf: cannot write the output: %s\n", std::strerror(errno));
    status = km::kKmcnfFailed;
  }
  return status;
}
