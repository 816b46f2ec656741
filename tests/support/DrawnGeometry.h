/*
 * Reduces what was drawn and what a mesh should give to one form, sorted lists of triangles with
 * integer world corners and a packed colour, so that tests can compare them. One function reads
 * the triangles back from the null backend's buffers, another places a mesh's triangles by a
 * matrix, and a third joins two such lists. Each result is sorted, so two lists compare equal
 * whatever order their triangles came in.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>
#include <vector>

#include <glm/common.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/geometry/Mesh.h"
#include "engine/render/NullBackend.h"

namespace tp::test {

// One triangle as a draw would show it: world corners (rounded to 1e-4) and packed colour.
struct DrawnTriangle {
    std::array<glm::ivec3, 3> corners;
    std::uint32_t color;
    bool operator<(const DrawnTriangle& o) const {
        // Corners compare in stored order, so the same triangle starting at another corner counts
        // as a different one.
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                if (corners[i][k] != o.corners[i][k]) return corners[i][k] < o.corners[i][k];
        return color < o.color;
    }
    bool operator==(const DrawnTriangle& o) const { return !(*this < o) && !(o < *this); }
};

// Integer corners compare exactly: 1.23456 becomes 12346.
inline glm::ivec3 Snap(glm::vec3 p) {
    return glm::ivec3(glm::round(p * 10000.0f));
}

// The non-degenerate triangles of a Lit draw (a merged batch), sorted.
inline std::vector<DrawnTriangle> DrawnTriangles(const NullBackend& gpu, const DrawCall& draw) {
    const auto vertices = gpu.Read<LitVertex>(draw.vertices);
    const auto indices = gpu.Read<std::uint32_t>(draw.indices);
    std::vector<DrawnTriangle> out;
    // A draw range that runs past the index buffer is cut at the buffer's end.
    const std::size_t end =
        std::min<std::size_t>(std::size_t(draw.first) + draw.count, indices.size());
    for (std::size_t i = draw.first; i + 2 < end; i += 3) {
        const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a == b && b == c) continue;
        // The colour is taken from the first corner alone.
        out.push_back(
            {{Snap(vertices[a].position), Snap(vertices[b].position), Snap(vertices[c].position)},
             vertices[a].color});
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The triangles a mesh shows when placed by `world` with one packed colour, sorted.
inline std::vector<DrawnTriangle> MeshTriangles(const Mesh& mesh, const glm::mat4& world,
                                                std::uint32_t color) {
    std::vector<DrawnTriangle> out;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        DrawnTriangle t{};
        for (int k = 0; k < 3; ++k)
            t.corners[k] =
                Snap(glm::vec3(world * glm::vec4(mesh.positions[mesh.indices[i + k]], 1.0f)));
        t.color = color;
        out.push_back(t);
    }
    std::sort(out.begin(), out.end());
    return out;
}

inline std::vector<DrawnTriangle> Merge(std::vector<DrawnTriangle> a,
                                        const std::vector<DrawnTriangle>& b) {
    a.insert(a.end(), b.begin(), b.end());
    // Two sorted lists put end to end are not sorted as a whole.
    std::sort(a.begin(), a.end());
    return a;
}

}  // namespace tp::test
