/*
 * Builds a tree of boxes over a set of triangles and finds the nearest one a ray hits. Build
 * copies the triangles, computes their centroids and makes one root node, which Split then divides
 * again and again if the set is large. The triangles themselves stay in place: only the indices in
 * order_ are moved, so each node covers a contiguous range of it and a hit reports the caller's
 * index. Raycast walks the finished tree with a small stack and changes nothing in it.
 */
#include "engine/physics/TriangleBvh.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numeric>

namespace tp {

namespace {

// Far beyond the rounding of the double-precision box test (about 1e-15 relative), yet small
// enough that padded boxes stay tight.
constexpr float kRelativePad = 1e-5f;

// Widens the box in proportion to its largest coordinate, since float rounding grows with
// magnitude: a box reaching 200 units from the origin gains 0.002 on every side. The floor of 1
// keeps some padding on boxes close to the origin.
Bounds Padded(Bounds box) {
    const glm::vec3 magnitude = glm::max(glm::abs(box.min), glm::abs(box.max));
    const float scale = std::max({1.0f, magnitude.x, magnitude.y, magnitude.z});
    const glm::vec3 pad(scale * kRelativePad);
    box.min -= pad;
    box.max += pad;
    return box;
}

// Depth of a median-split tree stays below log2 of the triangle count, so two slots per level
// of 32 levels is more than any mesh with 32-bit indices needs.
constexpr int kStackSize = 64;

}  // namespace

void TriangleBvh::Build(std::span<const Triangle> triangles) {
    triangles_.assign(triangles.begin(), triangles.end());
    const auto n = static_cast<std::uint32_t>(triangles_.size());
    order_.resize(n);
    std::iota(order_.begin(), order_.end(), 0u);
    centroids_.resize(n);
    bounds_ = Bounds{};
    for (std::uint32_t i = 0; i < n; ++i) {
        const Triangle& t = triangles_[i];
        bounds_.Encapsulate(t.a);
        bounds_.Encapsulate(t.b);
        bounds_.Encapsulate(t.c);
        centroids_[i] = (t.a + t.b + t.c) / 3.0f;
    }
    nodes_.clear();
    if (n == 0) return;
    // Splitting stops before a part can be empty, so n triangles make at most n leaves and 2n - 1
    // nodes.
    nodes_.reserve(2 * static_cast<std::size_t>(n));
    nodes_.push_back({Padded(bounds_), 0, n});
    if (n > kBruteForceLimit) Split(0, 0, n);
}

Bounds TriangleBvh::BoxOf(std::uint32_t begin, std::uint32_t end) const {
    Bounds box;
    for (std::uint32_t i = begin; i < end; ++i) {
        const Triangle& t = triangles_[order_[i]];
        box.Encapsulate(t.a);
        box.Encapsulate(t.b);
        box.Encapsulate(t.c);
    }
    return Padded(box);
}

// Turns the leaf `node`, which covers order_[begin, end), into an inner node, and recurses until a
// part holds at most kLeafTriangles. The node must already be in nodes_.
void TriangleBvh::Split(std::uint32_t node, std::uint32_t begin, std::uint32_t end) {
    const std::uint32_t count = end - begin;
    if (count <= kLeafTriangles) return;

    Bounds spread;
    for (std::uint32_t i = begin; i < end; ++i) spread.Encapsulate(centroids_[order_[i]]);
    const glm::vec3 size = spread.size();
    int axis = 0;
    if (size.y > size[axis]) axis = 1;
    if (size.z > size[axis]) axis = 2;

    // Median split: balanced, so the depth is bounded whatever the layout.
    const std::uint32_t mid = begin + count / 2;
    // Puts the lower half before mid without sorting either side. Ties fall back to the index,
    // which gives a strict order even when many centroids coincide, so the same input builds the
    // same tree.
    std::nth_element(order_.begin() + begin, order_.begin() + mid, order_.begin() + end,
                     [&](std::uint32_t l, std::uint32_t r) {
                         const float cl = centroids_[l][axis];
                         const float cr = centroids_[r][axis];
                         return cl < cr || (cl == cr && l < r);
                     });

    // Both children are appended before either is split, so they stay neighbours and the parent
    // needs to store only the left index.
    const auto left = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back({BoxOf(begin, mid), begin, mid - begin});
    nodes_.push_back({BoxOf(mid, end), mid, end - mid});
    nodes_[node].first = left;
    nodes_[node].count = 0;
    Split(left, begin, mid);
    Split(left + 1, mid, end);
}

bool TriangleBvh::Raycast(const RayQuery& ray, double& distance, std::uint32_t& triangle) const {
    if (nodes_.empty()) return false;
    struct Pending {
        std::uint32_t node;
        double entry;
    };
    Pending stack[kStackSize];
    int top = 0;

    // The search starts from the caller's limit, so boxes beyond it are pruned from the first test
    // on.
    double best = distance;
    std::uint32_t bestTriangle = 0;
    bool found = false;

    double entry = 0.0;
    if (!ray.HitsBox(nodes_[0].box, best, entry)) return false;
    stack[top++] = {0, entry};

    while (top > 0) {
        const Pending p = stack[--top];
        // A box entered at exactly the best distance is still opened, because it may hold an
        // equally distant triangle with a lower index.
        if (p.entry > best) continue;  // something nearer was found since it was queued
        const Node& n = nodes_[p.node];
        if (n.count > 0) {
            for (std::uint32_t i = n.first; i < n.first + n.count; ++i) {
                const std::uint32_t index = order_[i];
                const Triangle& t = triangles_[index];
                double d = 0.0;
                if (!ray.HitsTriangle(t.a, t.b, t.c, d)) continue;
                // The tie rule needs an earlier hit: with a limit of 10, a hit at 10 is refused,
                // but after triangle 5 at 7, triangle 2 at 7 replaces it.
                if (d < best || (found && d == best && index < bestTriangle)) {
                    best = d;
                    bestTriangle = index;
                    found = true;
                }
            }
            continue;
        }
        double entryLeft = 0.0;
        double entryRight = 0.0;
        const bool hitLeft = ray.HitsBox(nodes_[n.first].box, best, entryLeft);
        const bool hitRight = ray.HitsBox(nodes_[n.first + 1].box, best, entryRight);
        assert(top + 2 <= kStackSize && "ray cast tree deeper than its traversal stack");
        // The nearer child goes on top, so it is searched first and prunes the other.
        if (hitLeft && hitRight) {
            if (entryLeft <= entryRight) {
                stack[top++] = {n.first + 1, entryRight};
                stack[top++] = {n.first, entryLeft};
            } else {
                stack[top++] = {n.first, entryLeft};
                stack[top++] = {n.first + 1, entryRight};
            }
        } else if (hitLeft) {
            stack[top++] = {n.first, entryLeft};
        } else if (hitRight) {
            stack[top++] = {n.first + 1, entryRight};
        }
    }
    if (!found) return false;
    distance = best;
    triangle = bestTriangle;
    return true;
}

}  // namespace tp
