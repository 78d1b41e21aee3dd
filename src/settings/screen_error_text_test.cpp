/*
 * Tests which text ScreenErrorText chooses for an error number, with and without wordings from the
 * caller; the system's texts are expected in English.
 */
#include "settings/screen_error_text.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace km {
namespace {

// EACCES stands here twice, so that a search running on past its first match would give "SECOND".
constexpr ErrorWording kWordings[] = {
    {ENOSPC, "DISK FULL"},
    {EACCES, "FIRST"},
    {EACCES, "SECOND"},
};

TEST(ScreenErrorText, TheCallersWordingElseTheSystemsTextInCapitals) {
  const struct {
    int error_number;
    bool with_wordings;
    const char* expected;
  } cases[] = {
      {ENOSPC, true, "DISK FULL"},
      {EACCES, true, "FIRST"},  // the first wording for a number counts
      {ENOSPC, false, "NO SPACE LEFT ON DEVICE"},
      {ENOENT, true, "NO SUCH FILE OR DIRECTORY"},
      {EPIPE, false, "BROKEN PIPE"},
  };
  for (const auto& c : cases) {
    const std::string text = c.with_wordings ? ScreenErrorText(c.error_number, kWordings)
                                             : ScreenErrorText(c.error_number);
    EXPECT_EQ(text, c.expected) << c.error_number;
  }
}

}  // namespace
}  // namespace km
