/*
 * Chooses the haptics at compile time: an Emscripten build passes patterns to the browser, and
 * other builds get NullHaptics, which only records requests.
 */
#include "platform/haptics/Haptics.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace tp {

#ifdef __EMSCRIPTEN__

// clang-format off
EM_JS(void, tp_vibrate, (const int* pattern, int count), {
    if (!navigator.vibrate) return;
    var ms = [];
    for (var i = 0; i < count; ++i) ms.push(HEAP32[(pattern >> 2) + i]);
    navigator.vibrate(ms);
});
// clang-format on

namespace {
class BrowserHaptics final : public Haptics {
public:
    void Vibrate(std::span<const int> pattern) override {
        // The script copies the values into its own array, so the pattern need only live for this
        // call.
        tp_vibrate(pattern.data(), static_cast<int>(pattern.size()));
    }
};
}  // namespace

std::unique_ptr<Haptics> MakePlatformHaptics() {
    return std::make_unique<BrowserHaptics>();
}

#else

std::unique_ptr<Haptics> MakePlatformHaptics() {
    return std::make_unique<NullHaptics>();
}

#endif

}  // namespace tp
