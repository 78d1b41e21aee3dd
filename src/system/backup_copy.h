#pragma once
// The old file kept beside the new one before a change replaces it, named as
// Ansible names its backups ("KM.CNF.12345.2027-01-01@10:15:00~": the file's
// name, the process, the local date and time), with the old file's owner,
// group and mode. The copy is made in the folder the change writes in,
// through its descriptor, and is either there whole or not at all.

#include <sys/types.h>

#include <string>

#include "system/file_system.h"
#include "system/system_clock.h"

namespace km {

// "NAME.PID.YYYY-MM-DD@HH:MM:SS~": the backup of the file `name` that the
// process `pid` makes at the local time `when` (LocalNow of
// system/local_time.h).
std::string BackupName(const std::string& name, pid_t pid, const DateTime& when);

// Copies the regular file `name` of `folder` to the new file `copy_name`
// there, with the old file's owner, group and mode: first into a file named
// `temporary_prefix` and six letters, put on disk, which then takes the name
// `copy_name` unless something bears it already (EEXIST). A copy cut short
// leaves only that temporary file, which the clean-up of a save's leftovers
// removes; the copy itself never bears such a name. False with `error`
// filled: the old file is no regular file, cannot be read, the copy cannot
// be written, or its owner cannot be kept (FileRefusal::kOwnerNotKept).
bool CopyBeside(int folder, const std::string& name, const std::string& temporary_prefix,
                const std::string& copy_name, FileError* error);

}  // namespace km
