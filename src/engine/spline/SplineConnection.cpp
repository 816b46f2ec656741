/*
 * Keeps a connection's point list and each point's back pointer in step, whichever side goes
 * first.
 */
#include "engine/spline/SplineConnection.h"

#include <algorithm>

#include "engine/spline/SplinePoint.h"

namespace tp {

SplineConnection::~SplineConnection() {
    DisconnectAll();
}

void SplineConnection::Connect(SplinePoint& point) {
    if (point.connection_ == this) return;
    // The old connection must let go first: its Disconnect nulls connection_, which would wipe the
    // new link if run later.
    if (point.connection_) point.connection_->Disconnect(point);
    point.connection_ = this;
    points_.push_back(&point);
}

void SplineConnection::Disconnect(SplinePoint& point) {
    auto it = std::find(points_.begin(), points_.end(), &point);
    if (it == points_.end()) return;
    points_.erase(it);
    point.connection_ = nullptr;
}

void SplineConnection::DisconnectAll() {
    for (SplinePoint* p : points_) p->connection_ = nullptr;
    points_.clear();
}

}  // namespace tp
