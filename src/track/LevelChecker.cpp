/*
 * Tests a level file in two independent passes that both add to the caller's error list. The first
 * builds the level in an engine of its own and casts a ray at its active start points and its
 * tutorial points, so it judges by the colliders and layer mask that touches meet. The second
 * builds nothing: it takes positions from the file's curves and warns about start points that
 * share a spot, sit on a junction or have the player's colour. Track and point references are used
 * as indices without a check, so they must already be valid.
 */
#include "track/LevelChecker.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/spline/SplineCurve.h"
#include "shared/MeetDistance.h"
#include "shared/PlayerColor.h"

#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "track/Level.h"
#include "track/LevelBuilder.h"
#include "track/SplineContainer.h"

namespace tp {

void CheckLevelGeometry(const LevelFile& file, const Template& level, ContentErrors& errors) {
    Engine engine;
    engine.log().SetEchoToStderr(false);
    GameObject& root = level.Instantiate(engine);
    // Inactive tracks are included, so an index in this list equals the track's index in the file;
    // without them, later tracks would shift down.
    std::vector<SplineContainer*> tracks = root.GetComponentsInChildren<SplineContainer>(true);
    auto trackHitFrom = [&](glm::vec3 p) -> int {
        RaycastHit hit;
        // The ray starts one unit in front of the place, so a track lifted less than that is met
        // first: for a place at z 0 it starts at z -1 and meets a bridge at z -0.5 before the road
        // below.
        if (!engine.physics().Raycast(p - glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 0.0f, 1.0f),
                                      hit, kTouchLayerMask))
            return -2;
        // The result is -2 for no hit, -1 for a hit on something other than a track, else the
        // track's index.
        int found = -1;
        for (std::size_t i = 0; i < tracks.size(); ++i)
            if (tracks[i]->CheckCastOnMesh(hit.transform)) found = static_cast<int>(i);
        return found;
    };
    const std::vector<SplineCurve> curves = file.Curves();
    // The inactive track a place lies on, if any: such a track is built hidden and takes no ray.
    auto inactiveTrackAt = [&](const LevelFile::Place& place,
                               glm::vec3 p) -> const LevelFile::Track* {
        if (place.track) {
            const LevelFile::Track& t = file.tracks[static_cast<std::size_t>(*place.track)];
            return t.active ? nullptr : &t;
        }
        for (std::size_t i = 0; i < file.tracks.size(); ++i) {
            const LevelFile::Track& t = file.tracks[i];
            if (t.active) continue;
            const SplineCurve& curve = curves[i];
            const glm::vec3 nearest = curve.PositionAtDistance(curve.NearestDistance(p));
            // Depth is ignored and half the touch width counts as on the track: with hitWidth 1, a
            // place up to 0.5 from the centre line.
            if (glm::length(glm::vec2(nearest - p)) <= 0.5f * t.hitWidth) return &t;
        }
        return nullptr;
    };
    auto check = [&](const LevelFile::Place& place, const std::string& path, const char* what) {
        const glm::vec3 p = file.PositionOf(place, curves);
        // Asked before the ray, which passes through a hidden track and would blame whatever lies
        // behind it, or nothing at all. A place gets one error at most.
        if (const LevelFile::Track* inactive = inactiveTrackAt(place, p)) {
            errors.Add(ContentErrorKind::Inconsistent, file.file, path,
                       std::string(what) + " lies on track \"" + inactive->id +
                           "\", which is inactive (\"active\": false) and takes no balls");
            return;
        }
        const int hit = trackHitFrom(p);
        if (hit == -2) {
            errors.Add(
                ContentErrorKind::Geometry, file.file, path,
                std::string(what) + " lies on no track: a ray from it along +z hits nothing");
        } else if (hit == -1) {
            // Something else with a collider, such as a decoration, took the ray.
            errors.Add(ContentErrorKind::Geometry, file.file, path,
                       std::string(what) +
                           " lies on no track: the first thing in front of it is not a track");
        } else if (place.track && hit != *place.track) {
            // Only a place that names its track can be on the wrong one; a free position accepts
            // whichever track is hit.
            errors.Add(ContentErrorKind::Geometry, file.file, path,
                       std::string(what) + " on track \"" +
                           file.tracks[static_cast<std::size_t>(*place.track)].id +
                           "\" would start on track \"" +
                           file.tracks[static_cast<std::size_t>(hit)].id + "\", which covers it");
        }
    };
    for (const auto& sp : file.startPoints)
        if (sp.active) check(sp.place, sp.path, "start point");
    if (file.tutorialPoints)
        for (const auto& tp : *file.tutorialPoints) check(tp.place, tp.path, "tutorial point");
    engine.DestroyImmediate(root);
}

void WarnAboutLevel(const LevelFile& file, ContentErrors& errors) {
    // The pointers lead into the file's own list, which stays unchanged throughout.
    std::vector<std::pair<const LevelFile::StartPoint*, glm::vec3>> starts;
    const std::vector<SplineCurve> curves = file.Curves();
    for (const auto& sp : file.startPoints)
        if (sp.active) starts.emplace_back(&sp, file.PositionOf(sp.place, curves));
    std::vector<glm::vec3> junctionPoints;
    for (const auto& junction : file.junctions)
        for (const LevelFile::PointRef& ref : junction)
            junctionPoints.push_back(file.tracks[static_cast<std::size_t>(ref.track)]
                                         .points[static_cast<std::size_t>(ref.point)]);
    // Start points in cells a meeting distance wide: one on another's spot lies in a neighbouring
    // cell, so each is compared with a few others, not with all before it.
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells;
    const auto cellOf = [](float v) {
        // Rounding down keeps all cells equally wide: half a meeting distance below zero falls in
        // cell -1, half above in cell 0.
        return static_cast<std::int64_t>(std::floor(v / kMeetDistance));
    };
    const auto keyOf = [](std::int64_t x, std::int64_t y) {
        // The y cell is cut to 32 bits first, or the sign bits of a negative y would flip the x
        // half. Cells that share a key do no harm, as distances are still compared.
        return (static_cast<std::uint64_t>(x) << 32) ^ static_cast<std::uint32_t>(y);
    };
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const auto& [sp, p] = starts[i];
        const std::int64_t cx = cellOf(p.x), cy = cellOf(p.y);
        if (sp->color == file.playerColor)
            errors.Warn(ContentErrorKind::Inconsistent, file.file, sp->path + "/color",
                        "start point in the player's colour " +
                            std::string(PlayerColorName(sp->color)) +
                            ": it paints for the player, who did not place it");
        // The first start point before this one on its spot is named.
        std::size_t on = i;
        // Points closer than a meeting distance differ by at most one cell in x and in y, so these
        // nine cells are enough.
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const auto cell = cells.find(keyOf(cx + dx, cy + dy));
                if (cell == cells.end()) continue;
                // Since on starts at i and only goes down, a later cell can still supply an
                // earlier point: with starts 0, 1 and 2 on one spot, both 1 and 2 name 0.
                for (const std::size_t j : cell->second)
                    if (j < on && glm::distance(p, starts[j].second) < kMeetDistance) {
                        on = j;
                        break;  // the cell's points are in order: the first is the earliest
                    }
            }
        if (on < i)
            errors.Warn(ContentErrorKind::Geometry, file.file, sp->path,
                        "start point on the spot of the start point at " + starts[on].first->path +
                            ": their balls meet as they leave");
        // Added only after the search, so a point never meets itself and a pair is reported once,
        // at its later point.
        cells[keyOf(cx, cy)].push_back(i);
        // Depth is left out here, unlike between start points.
        for (const glm::vec3& q : junctionPoints)
            if (glm::length(glm::vec2(p - q)) < kMeetDistance) {
                errors.Warn(ContentErrorKind::Geometry, file.file, sp->path,
                            "start point on a junction point: whether its balls branch there "
                            "depends on the "
                            "first frame's step");
                // A junction lists a point for each track it joins, so going on could repeat the
                // warning for the same joint.
                break;
            }
    }
}

}  // namespace tp
