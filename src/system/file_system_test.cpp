/*
 * Checks that the three ways of building a FileError fill in its kind, number, found and refusal
 * as callers read them.
 */
#include "system/file_system.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace km {
namespace {

TEST(FileError, TheErrorNumberTellsTheKindAndStays) {
  // The last three rows have no case of their own in System and so cover its default branch.
  const struct {
    int number;
    FileErrorKind kind;
    FileKind found;
  } cases[] = {
      {ENOENT, FileErrorKind::kMissing, FileKind::kRegular},
      {ENOTDIR, FileErrorKind::kPathNotFound, FileKind::kRegular},
      {EACCES, FileErrorKind::kNoPermission, FileKind::kRegular},
      {EPERM, FileErrorKind::kNoPermission, FileKind::kRegular},
      {EISDIR, FileErrorKind::kNotAFile, FileKind::kDirectory},
      {ENOSPC, FileErrorKind::kDiskFull, FileKind::kRegular},
      {EDQUOT, FileErrorKind::kDiskFull, FileKind::kRegular},
      {EROFS, FileErrorKind::kOther, FileKind::kRegular},
      {EIO, FileErrorKind::kOther, FileKind::kRegular},
      {ELOOP, FileErrorKind::kOther, FileKind::kRegular},
  };
  for (const auto& c : cases) {
    // Names the row's error number when a check in the loop fails.
    SCOPED_TRACE(c.number);
    const FileError error = FileError::System(c.number);
    EXPECT_EQ(error.kind, c.kind);
    EXPECT_EQ(error.number, c.number);
    EXPECT_EQ(error.found, c.found);
    // A bare error number never implies a refusal, not even EACCES or EPERM, which refusals carry
    // too.
    EXPECT_EQ(error.refusal, FileRefusal::kNone);
    EXPECT_FALSE(error.in_place);
  }
}

TEST(FileError, WhatIsNoFileAndARefusalTellTheirsToo) {
  const FileError fifo = FileError::NotAFile(FileKind::kOther);
  EXPECT_EQ(fifo.kind, FileErrorKind::kNotAFile);
  EXPECT_EQ(fifo.number, 0);
  EXPECT_EQ(fifo.found, FileKind::kOther);

  // Refused takes its kind from System, so EPERM gives kNoPermission, and the refusal is added on
  // top.
  const FileError refused = FileError::Refused(FileRefusal::kOwnerNotKept, EPERM);
  EXPECT_EQ(refused.kind, FileErrorKind::kNoPermission);
  EXPECT_EQ(refused.number, EPERM);
  EXPECT_EQ(refused.refusal, FileRefusal::kOwnerNotKept);
}

}  // namespace
}  // namespace km
