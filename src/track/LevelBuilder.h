#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/effects/ParticleSystem.h"
#include "engine/scene/Material.h"
#include "engine/scene/Template.h"
#include "track/LevelFile.h"

namespace tp {

// How level objects look; from game.json.
struct LevelLook {
    MaterialRef track;       // the road
    MaterialRef trackEdge;   // its rim
    MaterialRef decoration;  // signs and other non-track objects
    MaterialRef shadow;      // under a track lifted over others
    MaterialRef foliage;     // trees and bushes
    MaterialRef portal;
    float portalRadius = 0.5f;  // world units at scale 1 (portals rest at half size)
    ParticleSettings portalParticles;
    float startPointRadius = 0.24f;   // world units at scale 1
    glm::vec3 startPointScale{1.0f};  // resting scale of the level's own start markers
};

// Layers: touches see every layer but kPaintLayer.
inline constexpr int kTrackLayer = 0;
inline constexpr int kPaintLayer = 2;  // balls, markers, portals and trails
// The mask of every touch ray cast: the game's and the checker's.
inline constexpr int kTouchLayerMask = ~(1 << kPaintLayer);

// The template of a level file: each Instantiate builds a fresh live level (root object with its
// Level component, tracks with spline, generator inputs, surface and touch band, junctions,
// portals, start and tutorial points, decorations).
std::unique_ptr<Template> MakeLevelTemplate(std::shared_ptr<const LevelFile> level, LevelLook look);

class SplineContainer;

// A built level names each track's object after its id: "track <id>".
std::string TrackObjectName(std::string_view id);
// The track with the given id among a built level's tracks, or nullptr.
SplineContainer* FindTrack(const std::vector<SplineContainer*>& tracks, std::string_view id);

}  // namespace tp
