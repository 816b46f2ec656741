#pragma once

#include <cstddef>

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/geometry/Bounds.h"

namespace tp {

// The most segments a mesh build lays along one curve: 32-bit indices stay valid and no build
// reserves more than a few tens of megabytes.
inline constexpr std::size_t kMaxMeshSegments = std::size_t{1} << 18;

// Triangle mesh in the local space of the object that shows it. Triangles are index triples,
// wound clockwise when seen from the front (left-handed world). `version` grows whenever the
// contents change, so the renderer uploads only rebuilt meshes.
struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;  // unit length, one per position (may be empty)
    std::vector<glm::vec2> uvs;      // one per position (may be empty)
    std::vector<std::uint32_t> indices;
    Bounds bounds;
    std::uint64_t version = 0;

    [[nodiscard]] std::size_t vertexCount() const { return positions.size(); }
    [[nodiscard]] std::size_t triangleCount() const { return indices.size() / 3; }
    // Keeps capacity, so a mesh rebuilt every few frames allocates nothing once warm.
    void Clear() {
        positions.clear();
        normals.clear();
        uvs.clear();
        indices.clear();
        bounds = Bounds{};
        ++version;
    }
    void RecalculateBounds() {
        bounds = Bounds{};
        for (const auto& p : positions) bounds.Encapsulate(p);
    }
};

}  // namespace tp
