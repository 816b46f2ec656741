#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineCurve.h"

namespace tp {

// Moves its object along a spline in its Update: by speed × deltaTime, toward growing distance
// (Forward) or toward 0 (Backward), and places the object there (position, and rotation with its
// forward axis along the tangent). Raises a point event for every control point it passes and an
// end event when it arrives at either end.
//
// A point is passed when it lies in the half-open stretch moved over (the start excluded, the
// arrival included), so a follower starting on a point does not raise it. On a closed spline,
// point 0 stands at both 0 and the length: arriving at the seam from either side raises it once,
// before the end event. A listener of the end event may set the position (to run on across a
// loop's seam); the follower then spends the rest of the step from there. Otherwise it stays at
// the end and the rest of the step is dropped.
class SplineFollower : public Component {
public:
    enum class Direction { Forward, Backward };
    using PointListener = std::function<void(SplinePoint&)>;
    using EndListener = std::function<void(Spline&)>;

    [[nodiscard]] Spline* spline() const { return spline_; }
    // Sets the spline and places the object at once (position clamped to the new length).
    void SetSpline(Spline* spline);

    // Distance from the spline's start in world units, 0..length.
    [[nodiscard]] float position() const { return position_; }
    // Sets the distance (clamped to 0..length) and places the object at once.
    void SetPosition(float distance);
    [[nodiscard]] float length() const { return spline_ ? spline_->length() : 0.0f; }

    float speed = 0.0f;  // world units per second of game time; 0 holds the follower
    Direction direction = Direction::Forward;

    // The next step also raises a control point standing exactly at the start position.
    void RaisePointAtStartOnNextStep() { includeStart_ = true; }

    // The two events, each a list of listeners that may be replaced as a whole.
    std::vector<PointListener> onPoint;
    std::vector<EndListener> onEnd;

    // Moves by `distance` world units as one step (what Update does with speed × deltaTime).
    void Advance(float distance);

protected:
    void Update() override;

private:
    void Place();
    // Raises the points in the stretch between `from` and `to` (direction given by the sign);
    // returns false when a listener set the position, which ends the step.
    bool RaisePoints(float from, float to, bool includeFrom);
    // How many control points lie before distance d (at or before it when inclusive).
    std::size_t PointsBefore(float d, bool inclusive);

    Spline* spline_ = nullptr;
    float position_ = 0.0f;
    unsigned positionWrites_ = 0;  // counts SetPosition calls, to see a listener move us
    bool includeStart_ = false;
    CurveHint curveHint_;          // where the last placing lookup landed
    std::size_t pointCursor_ = 0;  // PointsBefore's last answer, its first guess
};

}  // namespace tp
