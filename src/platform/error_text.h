#pragma once
// System error numbers as the short upper-case reasons the screens show.

#include <string>

namespace km {

// strerror's text for `error_number`, upper-cased ("NO SUCH FILE OR DIRECTORY").
std::string UpperCaseErrorText(int error_number);

}  // namespace km
