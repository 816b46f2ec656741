#pragma once

#include <memory>

#include "engine/services/Haptics.h"

namespace tp {

// The platform's own: navigator.vibrate in a browser that has it; none elsewhere.
[[nodiscard]] std::unique_ptr<Haptics> MakePlatformHaptics();

}  // namespace tp
