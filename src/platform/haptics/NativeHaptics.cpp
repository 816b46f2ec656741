#include "engine/services/Haptics.h"
#include "platform/haptics/PlatformHaptics.h"

namespace tp {

// A desktop has nothing to vibrate.
std::unique_ptr<Haptics> MakePlatformHaptics() {
    return std::make_unique<NullHaptics>();
}

}  // namespace tp
