#pragma once
// The settings lock held in memory: taken at once, or answered as a test
// says another change, kmconfig or a folder that cannot be locked would.

#include <cerrno>
#include <string>
#include <vector>

#include "system/settings_lock.h"

namespace km::testing {

class FakeSettingsLock : public SettingsLock {
 public:
  using SettingsLock::Take;
  Result Take(const std::string& path, Waits waits, LockFailure* failure) override;
  Result TakeForEditing(const std::string& path, int wait_milliseconds,
                        LockFailure* failure) override;
  void Release() override;
  // Gives `answer` as a Take would, and takes nothing.
  Result Probe(const std::string& path, Waits waits, LockFailure* failure) override;

  bool Held() const { return held_; }

  // What every Take gives: kHeld takes the lock; kBusy, kEditing and
  // kFailed (with `failure` as why) leave it to whoever has it.
  Result answer = Result::kHeld;
  LockFailure failure{LockFailure::Kind::kSystem, ENOENT};

  // Every call in order, as "TakeForEditing KM.CNF 2000", "Take KM.CNF
  // 2000 0" (the waits for a change and for kmconfig), "Probe KM.CNF 2000 0"
  // and "Release".
  std::vector<std::string> calls;

 private:
  Result Answer(LockFailure* why);

  bool held_ = false;
};

}  // namespace km::testing
