/*
 * Walks the slot list and copies each row's default text into the table by slot number.
 */
#include "settings/settings_table.h"

namespace km {

void ApplyFactoryDefaults(SettingsTable& table) {
  for (const SlotInfo& info : Slots()) table[info.slot] = info.factory_default;
}

}  // namespace km
