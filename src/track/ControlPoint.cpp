/*
 * Keeps the game's own record in a spline point's data slot and goes through it to reach the
 * portal and the mark.
 */
#include "track/ControlPoint.h"

#include "engine/scene/GameObject.h"
#include "track/Portal.h"

namespace tp {

TrackPointData& TrackPoint(SplinePoint& point) {
    if (auto* data = dynamic_cast<TrackPointData*>(point.data.get())) return *data;
    // An empty slot, or one holding another type, gets a fresh record with no portal and a cleared
    // mark.
    point.data = std::make_unique<TrackPointData>();
    return static_cast<TrackPointData&>(*point.data);
}

Portal* PortalOf(SplinePoint& point) {
    Portal* portal = TrackPoint(point).portal;
    if (!portal || portal->gameObject().destroyed()) return nullptr;
    return portal;
}

void OnEnter(SplinePoint& point) {
    if (Portal* portal = PortalOf(point)) portal->Activate();
}

void ResetPoint(SplinePoint& point) {
    if (Portal* portal = PortalOf(point)) portal->Reset();
    TrackPoint(point).controlPoint.Checked = false;
}

}  // namespace tp
