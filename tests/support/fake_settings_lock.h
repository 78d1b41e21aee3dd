#pragma once
// The settings lock held in memory: taken at once, or answered as a test
// says another change, kmconfig or a folder that cannot be locked would.

#include <string>
#include <vector>

#include "platform/settings_lock.h"

namespace km::testing {

class FakeSettingsLock : public SettingsLock {
 public:
  using SettingsLock::Take;
  Result Take(const std::string& path, Waits waits, std::string* error) override;
  Result TakeForEditing(const std::string& path, int wait_milliseconds,
                        std::string* error) override;
  void Release() override;
  // Gives `answer` as a Take would, and takes nothing.
  Result Probe(const std::string& path, Waits waits, std::string* error) override;

  bool Held() const { return held_; }

  // What every Take gives: kHeld takes the lock; kBusy, kEditing and
  // kFailed (with `failure` as the error) leave it to whoever has it.
  Result answer = Result::kHeld;
  std::string failure = "NO SUCH FILE OR DIRECTORY";

  // Every call in order, as "TakeForEditing KM.CNF 2000", "Take KM.CNF
  // 2000 0" (the waits for a change and for kmconfig), "Probe KM.CNF 2000 0"
  // and "Release".
  std::vector<std::string> calls;

 private:
  Result Answer(std::string* error);

  bool held_ = false;
};

}  // namespace km::testing
