/*
 * Notes each request in `calls`, then gives the answer a test has set. Take and TakeForEditing go
 * through Answer, which also decides what Held() reports until the next of them or a Release.
 */
#include "support/fake_settings_lock.h"

namespace km::testing {

SettingsLock::Result FakeSettingsLock::Take(const std::string& path, Waits waits,
                                            LockFailure* why) {
  calls.push_back("Take " + path + " " + std::to_string(waits.for_change_milliseconds) + " " +
                  std::to_string(waits.for_editing_milliseconds));
  return Answer(why);
}

SettingsLock::Result FakeSettingsLock::TakeForEditing(const std::string& path,
                                                      int wait_milliseconds, LockFailure* why) {
  calls.push_back("TakeForEditing " + path + " " + std::to_string(wait_milliseconds));
  return Answer(why);
}

void FakeSettingsLock::Release() {
  // Noted even when nothing is held.
  calls.emplace_back("Release");
  held_ = false;
}

SettingsLock::Result FakeSettingsLock::Probe(const std::string& path, Waits waits,
                                             LockFailure* why) {
  calls.push_back("Probe " + path + " " + std::to_string(waits.for_change_milliseconds) + " " +
                  std::to_string(waits.for_editing_milliseconds));
  // Answer is not used here, as it would change held_.
  if (answer == Result::kFailed && why != nullptr) *why = failure;
  return answer;
}

SettingsLock::Result FakeSettingsLock::Answer(LockFailure* why) {
  // Any answer but kHeld clears this, even after an earlier Take that succeeded.
  held_ = answer == Result::kHeld;
  // For kBusy and kEditing `*why` keeps what it had.
  if (answer == Result::kFailed && why != nullptr) *why = failure;
  return answer;
}

}  // namespace km::testing
