/*
 * Sorts a system call's error number into the kind callers decide on; EROFS, for one, becomes
 * kOther but keeps its number.
 */
#include "system/file_system.h"

#include <cerrno>

namespace km {

FileError FileError::System(int number) {
  switch (number) {
    case ENOENT: return {FileErrorKind::kMissing, number};
    case ENOTDIR: return {FileErrorKind::kPathNotFound, number};
    case EACCES:
    case EPERM: return {FileErrorKind::kNoPermission, number};
    // The one number that also tells what was found.
    case EISDIR: return {FileErrorKind::kNotAFile, number, FileKind::kDirectory};
    case ENOSPC:
    case EDQUOT: return {FileErrorKind::kDiskFull, number};
    default: return {FileErrorKind::kOther, number};
  }
}

}  // namespace km
