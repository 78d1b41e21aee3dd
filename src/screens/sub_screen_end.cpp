#include "screens/sub_screen_end.h"

#include "console/key_choice.h"

namespace km {

bool LeaveOnFunctionKey(const Session& session) {
  return session.KeyText == kF1Text || session.KeyText == kF10Text;
}

}  // namespace km
