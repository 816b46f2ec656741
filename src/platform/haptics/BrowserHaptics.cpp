#include <emscripten/emscripten.h>

#include "engine/services/Haptics.h"
#include "platform/haptics/PlatformHaptics.h"

namespace tp {

namespace {

// clang-format off: JavaScript inside. Browsers without vibration (desktop, iOS) do nothing.
EM_JS(void, tp_vibrate, (const int* pattern, int count), {
    if (!navigator.vibrate) return;
    var ms = [];
    for (var i = 0; i < count; ++i) ms.push(HEAP32[(pattern >> 2) + i]);
    navigator.vibrate(ms);
});
// clang-format on

class BrowserHaptics final : public Haptics {
public:
    void Vibrate(std::span<const int> pattern) override {
        tp_vibrate(pattern.data(), static_cast<int>(pattern.size()));
    }
};

}  // namespace

std::unique_ptr<Haptics> MakePlatformHaptics() {
    return std::make_unique<BrowserHaptics>();
}

}  // namespace tp
