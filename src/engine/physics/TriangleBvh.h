#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/geometry/Bounds.h"
#include "engine/physics/RayQuery.h"

namespace tp {

struct Triangle {
    glm::vec3 a{0.0f};
    glm::vec3 b{0.0f};
    glm::vec3 c{0.0f};
};

// Bounding-volume tree over triangles for exact nearest-hit ray casts. Small sets are a single
// leaf, which is a plain loop over every triangle. Boxes are padded a little beyond their
// triangles so rounding in the box test can never lose a triangle the exact test would hit.
class TriangleBvh {
public:
    // Up to this many triangles the tree is one leaf: testing them all beats walking a tree.
    static constexpr std::size_t kBruteForceLimit = 64;
    static constexpr std::size_t kLeafTriangles = 4;

    // Replaces the contents; triangle i of `triangles` is reported as index i. Reuses storage,
    // so rebuilding a set of the same size allocates nothing.
    void Build(std::span<const Triangle> triangles);

    // Nearest triangle strictly nearer than `distance` (in: the limit in world units, out: the
    // hit). Among triangles at the same distance the lowest index wins. Returns whether one was
    // found; `distance` and `triangle` are left alone otherwise.
    bool Raycast(const RayQuery& ray, double& distance, std::uint32_t& triangle) const;

    [[nodiscard]] const Triangle& triangle(std::uint32_t index) const { return triangles_[index]; }
    [[nodiscard]] std::size_t triangleCount() const { return triangles_.size(); }
    // Box around every triangle (empty without triangles), world units, unpadded.
    [[nodiscard]] const Bounds& bounds() const { return bounds_; }
    // Nodes of the tree; 1 for a single leaf, 0 when empty.
    [[nodiscard]] std::size_t nodeCount() const { return nodes_.size(); }

private:
    struct Node {
        Bounds box;           // padded
        std::uint32_t first;  // leaf: first slot in order_; inner: index of the left child
        std::uint32_t count;  // triangles in a leaf; 0 for an inner node (children first, first+1)
    };

    void Split(std::uint32_t node, std::uint32_t begin, std::uint32_t end);
    Bounds BoxOf(std::uint32_t begin, std::uint32_t end) const;

    std::vector<Triangle> triangles_;
    std::vector<std::uint32_t> order_;  // triangle indices, grouped by leaf
    std::vector<glm::vec3> centroids_;  // build scratch
    std::vector<Node> nodes_;
    Bounds bounds_;
};

}  // namespace tp
