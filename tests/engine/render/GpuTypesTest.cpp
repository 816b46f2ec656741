/*
 * Pins how colours are packed into 32 bits: byte order, rounding, clamping and the blue channel
 * that carries the shading flag.
 */
#include "engine/render/GpuTypes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tp {
namespace {

TEST(GpuTypes, ColoursPackAsBytesInMemoryOrderRedFirst) {
    const std::uint32_t packed = PackColor({1.0f, 0.5f, 0.0f, 0.25f});
    std::uint8_t bytes[4];
    std::memcpy(bytes, &packed, 4);
    EXPECT_EQ(bytes[0], 255);
    // 0.5 * 255 is 127.5 and must round up to 128.
    EXPECT_EQ(bytes[1], 128);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 64);
    // Out of range clamps.
    EXPECT_EQ(PackColor({2.0f, -1.0f, 0.0f, 1.0f}), PackColor({1.0f, 0.0f, 0.0f, 1.0f}));
    for (const glm::vec4 c :
         {glm::vec4(0.2f, 0.4f, 0.6f, 0.8f), glm::vec4(0.0f), glm::vec4(1.0f)}) {
        const glm::vec4 back = UnpackColor(PackColor(c));
        // Rounding to the nearest of 255 steps is off by half a step at most.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(back[i], c[i], 0.5f / 255.0f);
    }
    EXPECT_EQ(UnpackColor(PackShading(0.45f, 0.25f, true)).b, 1.0f);
    EXPECT_EQ(UnpackColor(PackShading(0.45f, 0.25f, false)).b, 0.0f);
}

}  // namespace
}  // namespace tp
