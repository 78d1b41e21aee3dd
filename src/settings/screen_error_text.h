#pragma once
// System error numbers as the short upper-case reasons the screens show
// (kmcnf words them in its own sentences: KmcnfErrorText).

#include <span>
#include <string>
#include <string_view>

namespace km {

// A caller's own word for one error number, where the system's text would
// tell the operator less ("DISK FULL" rather than "NO SPACE LEFT ON DEVICE").
struct ErrorWording {
  int error_number;
  std::string_view text;
};

// The first of `wordings` for `error_number`; without one, strerror's text
// upper-cased ("NO SUCH FILE OR DIRECTORY").
std::string ScreenErrorText(int error_number, std::span<const ErrorWording> wordings = {});

}  // namespace km
