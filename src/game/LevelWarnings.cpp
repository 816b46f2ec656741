/*
 * Measures the control points of every active track against the curves of the other active tracks
 * and warns where the gap is within reach but no junction links the two. WarnLevel builds the
 * curves once up front and consults Joined only for points that are close enough. The level is
 * only read; findings go to the caller's collector, one per point and nearby track, so one level
 * can yield several.
 */
#include "game/LevelWarnings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "game/GameContent.h"
#include "platform/content/ContentErrors.h"
#include "platform/engine/FloatText.h"
#include "platform/spline/SplineCurve.h"
#include "track/LevelFile.h"

namespace tp {

namespace {

// For message text only, the comparison uses the unrounded distance: 0.237 scales to 23.7, rounds
// to 24 and gives 0.24.
std::string Rounded(float v) {
    return FormatFloat(std::round(v * 100.0f) / 100.0f);
}

// A point may sit in several junctions, so the search goes on past one that lacks otherTrack.
bool Joined(const LevelFile& level, LevelFile::PointRef point, int otherTrack) {
    for (const auto& junction : level.junctions) {
        if (std::find(junction.begin(), junction.end(), point) == junction.end()) continue;
        for (const auto& p : junction)
            if (p.track == otherTrack) return true;
    }
    return false;
}

}  // namespace

void WarnLevel(const ContentSet& content, const LevelFile& level, ContentErrors& warnings) {
    const GameContent& game = content.game;
    const float reach = game.controller.CheckToWpDistangce;
    std::vector<SplineCurve> curves;
    // Inactive tracks get a curve too, which keeps curves[b] matched to level.tracks[b].
    for (const auto& t : level.tracks) curves.emplace_back(t.points, t.closed);
    for (std::size_t a = 0; a < level.tracks.size(); ++a) {
        if (!level.tracks[a].active) continue;
        for (std::size_t i = 0; i < level.tracks[a].points.size(); ++i) {
            const glm::vec3 p = level.tracks[a].points[i];
            for (std::size_t b = 0; b < level.tracks.size(); ++b) {
                if (b == a || !level.tracks[b].active) continue;
                const float d =
                    glm::distance(p, curves[b].PositionAtRelative(curves[b].NearestRelative(p)));
                // A gap exactly equal to the reach still warns.
                if (d > reach ||
                    Joined(level, {static_cast<int>(a), static_cast<int>(i)}, static_cast<int>(b)))
                    continue;
                warnings.Warn(ContentErrorKind::Geometry, level.file,
                              "/tracks/" + std::to_string(a) + "/points/" + std::to_string(i),
                              "control point " + std::to_string(i) + " of track \"" +
                                  level.tracks[a].id + "\" lies " + Rounded(d) + " from track \"" +
                                  level.tracks[b].id +
                                  "\" without a junction: balls meeting there branch onto it "
                                  "(CheckToWpDistangce " +
                                  Rounded(reach) + "); move the point away or join the tracks");
            }
        }
    }
}

}  // namespace tp
