#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/geometry/Mesh.h"

namespace tp::test {

// A flat strip in the z = 0 plane from x0 to x1, y from -halfWidth to halfWidth, split into
// `segments` quads of two triangles each (a straight piece of track seen from the camera).
inline std::shared_ptr<Mesh> Band(float x0, float x1, float halfWidth, int segments) {
    auto mesh = std::make_shared<Mesh>();
    for (int i = 0; i <= segments; ++i) {
        const float x = x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(segments);
        mesh->positions.push_back({x, -halfWidth, 0.0f});
        mesh->positions.push_back({x, halfWidth, 0.0f});
    }
    for (int i = 0; i < segments; ++i) {
        const auto k = static_cast<std::uint32_t>(2 * i);
        mesh->indices.insert(mesh->indices.end(), {k, k + 1, k + 2, k + 2, k + 1, k + 3});
    }
    mesh->RecalculateBounds();
    return mesh;
}

// A square of side 2 × half in the z = 0 plane around the origin, two triangles.
inline std::shared_ptr<Mesh> Quad(float half) {
    return Band(-half, half, half, 1);
}

// A (cells × cells) grid over x, y in [-size/2, size/2], with z = height(x, y).
inline std::shared_ptr<Mesh> Grid(int cells, float size,
                                  const std::function<float(float, float)>& height) {
    auto mesh = std::make_shared<Mesh>();
    const int n = cells + 1;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const float x = -size / 2 + size * static_cast<float>(i) / static_cast<float>(cells);
            const float y = -size / 2 + size * static_cast<float>(j) / static_cast<float>(cells);
            mesh->positions.push_back({x, y, height(x, y)});
        }
    }
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            const auto k = static_cast<std::uint32_t>(j * n + i);
            const auto up = static_cast<std::uint32_t>(k + n);
            mesh->indices.insert(mesh->indices.end(), {k, up, k + 1, k + 1, up, up + 1});
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace tp::test
