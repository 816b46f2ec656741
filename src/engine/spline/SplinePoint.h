#pragma once

#include <cstddef>
#include <memory>

#include <glm/vec3.hpp>

namespace tp {

class Spline;
class SplineConnection;

// What the game keeps with a control point (its junction mark and portal). The platform only
// stores it; the track layer defines and fills it.
class SplinePointData {
public:
    virtual ~SplinePointData() = default;
};

// One control point of a spline. Its address is stable for the life of the spline's points.
class SplinePoint {
public:
    SplinePoint(Spline& spline, std::size_t index) : spline_(&spline), index_(index) {}
    SplinePoint(const SplinePoint&) = delete;
    SplinePoint& operator=(const SplinePoint&) = delete;

    [[nodiscard]] Spline& spline() const { return *spline_; }
    [[nodiscard]] std::size_t index() const { return index_; }
    [[nodiscard]] glm::vec3 position() const;  // world position (splines sit at the origin)

    // The junction joining this point to points of other splines, if any.
    [[nodiscard]] SplineConnection* connection() const { return connection_; }

    // The game's record for this point; null until the track layer sets one.
    std::unique_ptr<SplinePointData> data;

private:
    friend class SplineConnection;
    Spline* spline_;
    std::size_t index_;
    SplineConnection* connection_ = nullptr;
};

}  // namespace tp
