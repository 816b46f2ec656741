/*
 * Holds the cross-section to be swept, with a smoothed normal and a texture coordinate for each
 * point. SetPoints derives both from the outline in one pass, so the three arrays stay equal in
 * length, and then marks the module changed. The constructor runs it on a default arch, so there
 * is a section from the start.
 */
#include "engine/spline/ShapeInput.h"

#include <cassert>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "engine/math/Trig.h"

namespace tp {

namespace {
// Outward normal of the edge a -> b of a clockwise outline (right-hand perpendicular).
glm::vec2 EdgeNormal(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = b - a;
    const float len = glm::length(d);
    // An edge running along +x gets (0, 1); one of zero length gets the same instead of a division
    // by zero.
    return len > 0.0f ? glm::vec2(-d.y, d.x) / len : glm::vec2(0.0f, 1.0f);
}
}  // namespace

ShapeInput::ShapeInput() : GeneratorModule("Shape Input") {
    AddOutput("Shape", SlotData::Shape);
    SetPoints(DefaultPoints(), false);
}

std::vector<glm::vec2> ShapeInput::DefaultPoints() {
    std::vector<glm::vec2> pts;
    pts.reserve(kDefaultPoints);
    for (int i = 0; i < kDefaultPoints; ++i) {
        // Dividing by one less than the point count lets the angle run from 0 to pi inclusive, so
        // x goes from the left edge to the right.
        const double a = std::numbers::pi * static_cast<double>(i) / (kDefaultPoints - 1);
        pts.emplace_back(static_cast<float>(-0.5 * kDefaultWidth * Cos(a)),
                         static_cast<float>(kDefaultHeight * Sin(a)));
    }
    // Exact ends, so the band is exactly kDefaultWidth wide and sits on the surface.
    pts.front() = {-0.5f * kDefaultWidth, 0.0f};
    pts.back() = {0.5f * kDefaultWidth, 0.0f};
    return pts;
}

void ShapeInput::SetPoints(std::vector<glm::vec2> points, bool closed) {
    assert(points.size() >= (closed ? 3u : 2u) && "a cross-section needs 2 points (3 closed)");
    points_ = std::move(points);
    closed_ = closed;
    const std::size_t n = points_.size();

    normals_.assign(n, glm::vec2(0.0f, 1.0f));
    // Each point averages the unit normals of its edges, whatever their lengths; the ends of an
    // open outline have one edge only. Where the two cancel out, the upward default stays.
    for (std::size_t i = 0; i < n; ++i) {
        const bool hasPrev = closed_ || i > 0;
        const bool hasNext = closed_ || i + 1 < n;
        glm::vec2 sum(0.0f);
        if (hasPrev) sum += EdgeNormal(points_[(i + n - 1) % n], points_[i]);
        if (hasNext) sum += EdgeNormal(points_[i], points_[(i + 1) % n]);
        const float len = glm::length(sum);
        if (len > 0.0f) normals_[i] = sum / len;
    }

    across_.assign(n, 0.0f);
    float total = 0.0f;
    for (std::size_t i = 1; i < n; ++i) {
        total += glm::length(points_[i] - points_[i - 1]);
        across_[i] = total;
    }
    // The closing edge counts towards the total, so a unit square gets 0, 0.25, 0.5 and 0.75, and
    // its last point stays short of 1.
    if (closed_) total += glm::length(points_.front() - points_.back());
    if (total > 0.0f)
        for (float& u : across_) u /= total;
    MarkChanged();
    OutputsChanged();
}

}  // namespace tp
