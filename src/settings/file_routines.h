#pragma once
// The two small file routines of DOS with which the erase function tests and
// deletes a data file; the settings file asks the file system itself. Names
// are cut at the first NUL byte or after 79 characters.

#include <cstdint>
#include <string_view>

#include "system/file_system.h"

namespace km {

// -1 when `name` is a regular file that opens for reading, else 0.
void FileExists(FileSystem& files, std::string_view name, std::int16_t& result);

// 0 when `name` was deleted, else the DOS error code: 2 file not found,
// 3 path not found, 5 access denied (also for a file without any write
// permission bit, even for root).
void DeleteFile(FileSystem& files, std::string_view name, std::int16_t& result);

}  // namespace km
