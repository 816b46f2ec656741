/*
 * Keeps one record per control point, which reads its position from the curve by index.
 */
#include "engine/spline/Spline.h"

#include "engine/spline/SplineConnection.h"

namespace tp {

glm::vec3 SplinePoint::position() const {
    return spline_->curve().Point(index_);
}

Spline::~Spline() {
    ClearPoints();
}

void Spline::ClearPoints() {
    // Connections hold raw pointers to these records, so each leaves its connection before being
    // freed.
    for (auto& p : points_)
        if (p->connection()) p->connection()->Disconnect(*p);
    points_.clear();
}

void Spline::SetPoints(std::vector<glm::vec3> points, bool closed) {
    ClearPoints();
    const std::size_t n = points.size();
    curve_.SetPoints(std::move(points), closed);
    points_.reserve(n);
    for (std::size_t i = 0; i < n; ++i) points_.push_back(std::make_unique<SplinePoint>(*this, i));
}

}  // namespace tp
