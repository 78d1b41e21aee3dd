#include "support/fake_settings_lock.h"

namespace km::testing {

SettingsLock::Result FakeSettingsLock::Take(const std::string& path, Waits waits,
                                            std::string* error) {
  calls.push_back("Take " + path + " " + std::to_string(waits.for_change_milliseconds) + " " +
                  std::to_string(waits.for_editing_milliseconds));
  return Answer(error);
}

SettingsLock::Result FakeSettingsLock::TakeForEditing(const std::string& path,
                                                      int wait_milliseconds, std::string* error) {
  calls.push_back("TakeForEditing " + path + " " + std::to_string(wait_milliseconds));
  return Answer(error);
}

void FakeSettingsLock::Release() {
  calls.emplace_back("Release");
  held_ = false;
}

SettingsLock::Result FakeSettingsLock::Probe(const std::string& path, Waits waits,
                                             std::string* error) {
  calls.push_back("Probe " + path + " " + std::to_string(waits.for_change_milliseconds) + " " +
                  std::to_string(waits.for_editing_milliseconds));
  if (answer == Result::kFailed && error != nullptr) *error = failure;
  return answer;
}

SettingsLock::Result FakeSettingsLock::Answer(std::string* error) {
  held_ = answer == Result::kHeld;
  if (answer == Result::kFailed && error != nullptr) *error = failure;
  return answer;
}

}  // namespace km::testing
