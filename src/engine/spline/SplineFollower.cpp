#include "engine/spline/SplineFollower.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/spline/Spline.h"

namespace tp {

void SplineFollower::SetSpline(Spline* spline) {
    spline_ = spline;
    position_ = std::clamp(position_, 0.0f, length());
    ++positionWrites_;
    Place();
}

void SplineFollower::SetPosition(float distance) {
    position_ = std::clamp(distance, 0.0f, length());
    ++positionWrites_;
    Place();
}

void SplineFollower::Place() {
    if (!spline_) return;
    const SplineCurve& curve = spline_->curve();
    Transform& t = transform();
    // One lookup for both: locating a distance on the curve is most of the cost.
    const SplineFrame frame = curve.FrameAtDistance(position_, curveHint_);
    t.SetPosition(frame.position);
    glm::vec3 tangent = frame.tangent;
    if (direction == Direction::Backward) tangent = -tangent;
    // Tracks lie across the view, so "toward the camera" is a safe up vector.
    const glm::vec3 up(0.0f, 0.0f, -1.0f);
    if (glm::length(glm::cross(tangent, up)) > 1e-6f) t.SetRotation(glm::quatLookAtLH(tangent, up));
}

void SplineFollower::Update() {
    if (speed <= 0.0f) return;
    Advance(speed * engine().time().deltaTime);
}

inline std::size_t SplineFollower::PointsBefore(float d, bool inclusive) {
    const std::vector<float>& at = spline_->curve().ControlPointDistances();
    const std::size_t n = at.size();
    auto before = [&](std::size_t i) { return inclusive ? at[i] <= d : at[i] < d; };
    // The cursor is where the last stretch ended: nearly always the answer, and checked.
    std::size_t i = pointCursor_;
    if (i > n || (i > 0 && !before(i - 1)) || (i < n && before(i))) {
        i = static_cast<std::size_t>(inclusive
                                         ? std::upper_bound(at.begin(), at.end(), d) - at.begin()
                                         : std::lower_bound(at.begin(), at.end(), d) - at.begin());
    }
    return i;
}

bool SplineFollower::RaisePoints(float from, float to, bool includeFrom) {
    const Spline& s = *spline_;
    const bool closed = s.closed();
    const float len = s.length();
    const unsigned writes = positionWrites_;
    auto raise = [&](std::size_t i) {
        SplinePoint& p = s.point(i);
        for (std::size_t k = 0; k < onPoint.size(); ++k) {
            onPoint[k](p);
            if (positionWrites_ != writes) return false;
        }
        return true;
    };
    auto inStretch = [&](float d) {
        if (to >= from) return (includeFrom ? d >= from : d > from) && d <= to;
        return (includeFrom ? d <= from : d < from) && d >= to;
    };
    // A NaN end takes in no point.
    if (from != from || to != to) return true;
    // Point distances never decrease with the index (a closed spline's point 0 also stands at
    // the length), so the points of the stretch are one run of indices, found from where the
    // stretch starts.
    const std::vector<float>& at = s.curve().ControlPointDistances();
    const std::size_t n = std::min(at.size(), s.pointCount());
    if (to >= from) {
        std::size_t i = PointsBefore(from, !includeFrom);
        for (; i < n && at[i] <= to; ++i) {
            if (!raise(i)) return false;
        }
        pointCursor_ = i;
        if (closed && inStretch(len) && !raise(0)) return false;
    } else {
        if (closed && inStretch(len) && !raise(0)) return false;
        std::size_t i = PointsBefore(from, includeFrom);
        for (; i > 0 && at[i - 1] >= to; --i) {
            if (!raise(i - 1)) return false;
        }
        pointCursor_ = i;
    }
    return true;
}

void SplineFollower::Advance(float distance) {
    if (!spline_) return;
    const float len = spline_->length();
    if (len <= 0.0f) return;
    float remaining = distance;
    bool includeFrom = includeStart_;
    includeStart_ = false;
    // Each pass moves to the end or to the stretch's target; an end listener may move us on.
    for (int guard = 0; guard < 8; ++guard) {
        const bool fwd = direction == Direction::Forward;
        const float from = position_;
        const float target = fwd ? from + remaining : from - remaining;
        const bool arrives = fwd ? target >= len : target <= 0.0f;
        const float to = arrives ? (fwd ? len : 0.0f) : target;
        if (!RaisePoints(from, to, includeFrom)) return;
        includeFrom = false;
        if (!arrives) {
            position_ = to;
            Place();
            return;
        }
        remaining -= fwd ? (len - from) : from;
        position_ = to;
        Place();
        const unsigned writes = positionWrites_;
        for (std::size_t k = 0; k < onEnd.size(); ++k) onEnd[k](*spline_);
        if (positionWrites_ == writes || remaining <= 0.0f || speed <= 0.0f) return;
        // Moved by the listener: spend the rest of the step from the new position.
    }
}

}  // namespace tp
