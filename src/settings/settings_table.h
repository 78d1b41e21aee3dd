#pragma once
// The settings, each a text of code page 437 bytes, addressed by slot number
// 1..kSlotCount exactly as the settings file and the main program number
// them.

#include <array>
#include <string>

#include "settings/slot_map.h"

namespace km {

class SettingsTable {
 public:
  // Slot n, 1 <= n <= kSlotCount.
  std::string& operator[](int slot) { return slots_.at(slot - 1); }
  const std::string& operator[](int slot) const { return slots_.at(slot - 1); }

 private:
  std::array<std::string, kSlotCount> slots_{};
};

// Sets every slot to its factory default, slot 1 first.
void ApplyFactoryDefaults(SettingsTable& table);

}  // namespace km
