#pragma once

#include "engine/spline/SplinePoint.h"

namespace tp {

class Portal;

// The junction mark of a control point: whether it was used for branching in this match.
struct ControlPoint {
    bool Checked =
        false;  // set when a ball passes it or branches through it; cleared by ResetPoint
};

// What the game keeps with every control point of a track: its mark and its portal.
class TrackPointData final : public SplinePointData {
public:
    ControlPoint controlPoint;
    Portal* portal = nullptr;  // authored; null on points without a portal
};

// The point's record; made on first use, so every point has a mark.
TrackPointData& TrackPoint(SplinePoint& point);
// The portal of the point, if it has one that was not destroyed.
Portal* PortalOf(SplinePoint& point);

// A ball reached this junction point: its portal, if any, closes.
void OnEnter(SplinePoint& point);
// Back to the state before the match: the portal is restored and the mark cleared.
void ResetPoint(SplinePoint& point);

}  // namespace tp
