/*
 * Builds sphere, ring and box meshes around the origin, each returned by value with bounds and
 * version set. Each builder lays down vertices in a fixed order and then derives the triangle
 * indices from that order, so the two parts must change together. Triangles are wound so that the
 * cross product of their edges points along the outward normal, which is clockwise from the front
 * in a left-handed world.
 */
#include "engine/geometry/Shapes.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/math/Trig.h"

namespace tp {

namespace {
constexpr float kPi = 3.14159265358979f;
}

// Rows run from the +y pole (r = 0) to the −y pole (r = rings). Both counts must be at least 1,
// since the angles and uvs divide by them.
Mesh MakeSphere(float radius, int rings, int segments) {
    Mesh m;
    // Content checks build every level's decorations, a sphere each: sized once.
    const auto vertices = static_cast<std::size_t>(std::max(rings + 1, 0)) *
                          static_cast<std::size_t>(std::max(segments + 1, 0));
    m.positions.reserve(vertices);
    m.normals.reserve(vertices);
    m.uvs.reserve(vertices);
    m.indices.reserve(6 * static_cast<std::size_t>(std::max(rings, 0)) *
                      static_cast<std::size_t>(std::max(segments, 0)));
    for (int r = 0; r <= rings; ++r) {
        const float theta = kPi * static_cast<float>(r) / static_cast<float>(rings);
        // The last column repeats the first one's position with u = 1 instead of 0, so the texture
        // does not run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 n(Sin(theta) * Cos(phi), Cos(theta), Sin(theta) * Sin(phi));
            m.positions.push_back(n * radius);
            m.normals.push_back(n);
            m.uvs.emplace_back(static_cast<float>(s) / static_cast<float>(segments),
                               static_cast<float>(r) / static_cast<float>(rings));
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // b is the vertex one row below a. With 20 segments the stride is 21, so r = 1, s = 0
            // gives a = 21 and b = 42.
            const auto a = static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
            const std::uint32_t b = a + stride;
            m.indices.insert(m.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    }
    m.RecalculateBounds();
    ++m.version;
    return m;
}

Mesh MakeRing(float outerRadius, float innerRadius, int segments) {
    Mesh m;
    for (int s = 0; s < segments; ++s) {
        const float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const glm::vec3 dir(Cos(phi), Sin(phi), 0.0f);
        m.positions.push_back(dir * outerRadius);
        m.positions.push_back(dir * innerRadius);
        m.normals.emplace_back(0.0f, 0.0f, -1.0f);
        m.normals.emplace_back(0.0f, 0.0f, -1.0f);
        m.uvs.emplace_back(1.0f, 0.0f);
        m.uvs.emplace_back(0.0f, 0.0f);
    }
    const auto n = static_cast<std::uint32_t>(segments);
    for (std::uint32_t s = 0; s < n; ++s) {
        const std::uint32_t o0 = 2 * s, i0 = 2 * s + 1;
        // The modulo joins the last segment to the first: with 32 segments, s = 31 links vertices
        // 62 and 63 to 0 and 1. No seam vertices are needed, as u does not vary around the ring.
        const std::uint32_t o1 = 2 * ((s + 1) % n), i1 = 2 * ((s + 1) % n) + 1;
        m.indices.insert(m.indices.end(), {o0, i0, o1, o1, i0, i1});
    }
    m.RecalculateBounds();
    ++m.version;
    return m;
}

Mesh MakeBox(glm::vec3 size) {
    Mesh m;
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // Two axes spanning the face.
        const glm::vec3 u = std::fabs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        // This order makes u × v equal n, which the winding of the indices below relies on.
        const glm::vec3 v = glm::cross(n, u);
        const auto base = static_cast<std::uint32_t>(m.positions.size());
        for (int k = 0; k < 4; ++k) {
            // k walks round the face: (−,−), (+,−), (+,+), (−,+). Corners are not shared between
            // faces, so each face keeps its own flat normal.
            const float su = (k == 1 || k == 2) ? 1.0f : -1.0f;
            const float sv = (k >= 2) ? 1.0f : -1.0f;
            m.positions.push_back((n + u * su + v * sv) * h);
            m.normals.push_back(n);
            m.uvs.emplace_back((su + 1.0f) * 0.5f, (sv + 1.0f) * 0.5f);
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m.RecalculateBounds();
    ++m.version;
    return m;
}

}  // namespace tp
