#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace tp {

class SplinePoint;

// A junction: joins control points of several splines. Its list keeps the order in which the
// points were connected and includes every point, so each point finds itself in it.
class SplineConnection : public Component {
public:
    ~SplineConnection() override;

    // Adds `point` (a point belongs to at most one connection; it leaves any earlier one).
    void Connect(SplinePoint& point);
    void Disconnect(SplinePoint& point);
    [[nodiscard]] const std::vector<SplinePoint*>& points() const { return points_; }

protected:
    void OnDestroy() override { DisconnectAll(); }

private:
    void DisconnectAll();
    std::vector<SplinePoint*> points_;
};

}  // namespace tp
