/*
 * Packs float colours and material factors into one 32-bit word, a byte per channel.
 */
#include "engine/render/GpuTypes.h"

#include <algorithm>
#include <cmath>

namespace tp {

namespace {
std::uint32_t Byte(float v) {
    // Clamping first keeps out-of-range values from spilling into neighbouring channels; 0.5
    // becomes lround(127.5) = 128, which unpacks as about 0.502.
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

std::uint32_t PackColor(glm::vec4 rgba) {
    return Byte(rgba.r) | (Byte(rgba.g) << 8) | (Byte(rgba.b) << 16) | (Byte(rgba.a) << 24);
}

glm::vec4 UnpackColor(std::uint32_t packed) {
    return glm::vec4(static_cast<float>(packed & 0xffu), static_cast<float>((packed >> 8) & 0xffu),
                     static_cast<float>((packed >> 16) & 0xffu), static_cast<float>(packed >> 24)) /
           255.0f;
}

std::uint32_t PackShading(float ambient, float rim, bool unlit) {
    // Unlit fills the third byte with 0 or 255; the top byte stays 0.
    return PackColor({ambient, rim, unlit ? 1.0f : 0.0f, 0.0f});
}

}  // namespace tp
