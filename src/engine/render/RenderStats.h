#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/render/GpuTypes.h"

namespace tp {

// What one frame asked of the GPU.
struct RenderStats {
    struct Pass {
        int drawCalls = 0;
        std::uint64_t triangles = 0;
    };
    std::array<Pass, kRenderPassCount> passes{};
    int meshes = 0;     // scene meshes drawn (each instance counts)
    int particles = 0;  // particle quads drawn

    [[nodiscard]] const Pass& pass(RenderPass p) const {
        return passes[static_cast<std::size_t>(p)];
    }
    [[nodiscard]] int drawCalls() const {
        int n = 0;
        for (const Pass& p : passes) n += p.drawCalls;
        return n;
    }
    [[nodiscard]] std::uint64_t triangles() const {
        std::uint64_t n = 0;
        for (const Pass& p : passes) n += p.triangles;
        return n;
    }
};

}  // namespace tp
