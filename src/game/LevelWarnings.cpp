/*
 * Works out how much of the world a finger covers and warns of level geometry that is too tight
 * for it or that lets balls change track unexpectedly. FingerWorldUnits measures through the
 * authored camera and FramedFingerWorldUnits through the level's own framing; WarnLevel takes
 * either value and runs three passes over the active tracks: control points near other tracks,
 * touch widths, then gaps between pairs. The first and last pass share one list of curves. The
 * level itself is only read, and findings go to the warnings collector.
 */
#include "game/LevelWarnings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/camera/Camera.h"
#include "engine/content/ContentErrors.h"
#include "engine/content/ShownName.h"
#include "engine/math/FloatText.h"
#include "engine/spline/SplineCurve.h"
#include "game/GameContent.h"
#include "game/LevelFraming.h"
#include "game/ScreenFit.h"
#include "hud/HudTouchSizes.h"
#include "track/LevelFile.h"

namespace tp {

namespace {

// Used for message text only, with comparisons made on the full values: 0.4567 reads as 0.46.
std::string Rounded(float v) {
    return FormatFloat(std::round(v * 100.0f) / 100.0f);
}

// The junction must hold this very control point as well as a point of the other track. A junction
// elsewhere along the same two tracks does not count.
bool Joined(const LevelFile& level, LevelFile::PointRef point, int otherTrack) {
    for (const auto& junction : level.junctions) {
        if (std::find(junction.begin(), junction.end(), point) == junction.end()) continue;
        for (const auto& p : junction)
            if (p.track == otherTrack) return true;
    }
    return false;
}

}  // namespace

float FingerWorldUnits(const GameContent& game) {
    // Through the camera on the reference screen (narrower screens keep the reference width).
    const float distance = glm::distance(game.camera.position, game.camera.lookAt);
    // The field of view is taken as vertical and in degrees: at distance 10 and 60 degrees, about
    // 11.55 world units fit the screen's height at the look-at point.
    const float visibleHeight =
        2.0f * distance * std::tan(glm::radians(game.camera.fieldOfView) * 0.5f);
    const float unitsPerPixel = visibleHeight / static_cast<float>(game.referenceScreen.y);
    // The finger is first a share of the phone's width, then that share of the reference width in
    // pixels: 44 of 390 points on a 1080-pixel-wide screen is about 122 pixels.
    return kFingerPoints * static_cast<float>(game.referenceScreen.x) / kReferencePhonePoints *
           unitsPerPixel;
}

float FramedFingerWorldUnits(const ContentSet& content, const LevelFile& level) {
    // This size stands when no portrait shape of the reference width is listed; it equals 390x844
    // at 3 pixels per point.
    glm::ivec2 phone(1170, 2532);
    for (const BrowserShape& s : kBrowserShapes)
        if (static_cast<float>(s.width) == kReferencePhonePoints && s.width < s.height)
            phone = {static_cast<int>(std::lround(static_cast<float>(s.width) * s.pixelRatio)),
                     static_cast<int>(std::lround(static_cast<float>(s.height) * s.pixelRatio))};
    const ScreenFit fit(content, phone, ScreenFit::View::Framed);
    // The first level is recognised by address, so `level` must be the element inside
    // content.levelFiles; an equal copy would be framed as a later level. The empty check must
    // come before front().
    const bool first =
        !content.levels.empty() &&
        &content.levelFiles[static_cast<std::size_t>(content.levels.front())] == &level;
    fit.Frame(level, first);
    const Camera& camera = fit.camera();
    // Pixels per world unit at the level's own depth, through its middle.
    const std::vector<FramePoint> points = FramePointsOf(level);
    if (points.empty()) return FingerWorldUnits(content.game);
    float depth = 0.0f;
    for (const FramePoint& p : points) depth += camera.WorldToScreenPoint(p.at).z;
    depth /= static_cast<float>(points.size());
    // Half the screen's height spans depth times the tangent of half the view angle. At depth 10,
    // tangent 0.5 and 2532 pixels high, that is 1266 / 5 = 253.2 pixels per unit, so a finger of
    // 132 pixels covers about 0.52 units.
    const float perUnit = static_cast<float>(phone.y) * 0.5f / (depth * camera.TanHalfFov());
    return kFingerPoints * static_cast<float>(phone.x) / kReferencePhonePoints / perUnit;
}

void WarnLevel(const ContentSet& content, const LevelFile& level, ContentErrors& warnings,
               std::optional<float> fingerOf) {
    const GameContent& game = content.game;
    const float reach = game.controller.CheckToWpDistangce;
    std::vector<SplineCurve> curves;
    // Inactive tracks get a curve too, so that an index into level.tracks also fits curves.
    for (const auto& t : level.tracks) curves.emplace_back(t.points, t.closed);
    for (std::size_t a = 0; a < level.tracks.size(); ++a) {
        if (!level.tracks[a].active) continue;
        for (std::size_t i = 0; i < level.tracks[a].points.size(); ++i) {
            const glm::vec3 p = level.tracks[a].points[i];
            for (std::size_t b = 0; b < level.tracks.size(); ++b) {
                if (b == a || !level.tracks[b].active) continue;
                // The distance is taken in all three dimensions to the nearest place on the other
                // curve, not to its control points, so a point beside the middle of a long segment
                // is found as well.
                const float d =
                    glm::distance(p, curves[b].PositionAtRelative(curves[b].NearestRelative(p)));
                if (d > reach ||
                    Joined(level, {static_cast<int>(a), static_cast<int>(i)}, static_cast<int>(b)))
                    continue;
                warnings.Warn(ContentErrorKind::Geometry, level.file,
                              "/tracks/" + std::to_string(a) + "/points/" + std::to_string(i),
                              "control point " + std::to_string(i) + " of track \"" +
                                  level.tracks[a].id + "\" lies " + Rounded(d) + " from track \"" +
                                  level.tracks[b].id +
                                  "\" without a junction: balls meeting there branch onto it "
                                  "(CheckToWpDistance " +
                                  Rounded(reach) + "); move the point away or join the tracks");
            }
        }
    }

    const float finger = fingerOf ? *fingerOf : FingerWorldUnits(game);
    // Around a meeting, tracks come together by design: that stretch is the level's own and
    // does not shrink when a framing brings the level nearer, so a nearer view never warns more.
    const float meetingReach = 2.0f * std::max(finger, FingerWorldUnits(game));
    for (std::size_t a = 0; a < level.tracks.size(); ++a) {
        const auto& t = level.tracks[a];
        // The small tolerance lets a track pass whose width equals a finger except for rounding.
        // The wider value decides: width 0.3 with hitWidth 0.6 passes for a finger of 0.52.
        if (!t.active || std::max(t.width, t.hitWidth) + 1e-4f >= finger) continue;
        warnings.Warn(
            ContentErrorKind::Geometry, level.file, "/tracks/" + std::to_string(a) + "/hitWidth",
            "track \"" + ShownValue(t.id) + "\" takes touches " +
                Rounded(std::max(t.width, t.hitWidth)) +
                " world units across, less than a finger (" + FormatFloat(kFingerPoints) +
                " points on a " + FormatFloat(kReferencePhonePoints) + "-point-wide phone, " +
                Rounded(finger) + " world units): give it a wider hitWidth");
    }

    constexpr float kStep = 0.05f;  // world units between the samples of a track
    for (std::size_t a = 0; a < level.tracks.size(); ++a) {
        // Starting after `a` looks at each pair once, so a tight pair gives one warning, filed
        // under the lower track index.
        for (std::size_t b = a + 1; b < level.tracks.size(); ++b) {
            if (!level.tracks[a].active || !level.tracks[b].active) continue;
            const SplineCurve& ca = curves[a];
            const SplineCurve& cb = curves[b];
            // Centre lines this close mean the two strips touch: widths 0.4 and 0.6 meet at 0.5.
            const float touching = 0.5f * (level.tracks[a].width + level.tracks[b].width);
            // Where the tracks are meant to meet: their junctions and their crossings.
            std::vector<glm::vec3> meetings;
            for (const auto& junction : level.junctions) {
                bool hasA = false, hasB = false;
                for (const auto& p : junction) {
                    hasA = hasA || p.track == static_cast<int>(a);
                    hasB = hasB || p.track == static_cast<int>(b);
                }
                // Once a junction holds both tracks, all its points count as meetings, those of a
                // third track included.
                if (hasA && hasB)
                    for (const auto& p : junction)
                        meetings.push_back(level.tracks[static_cast<std::size_t>(p.track)]
                                               .points[static_cast<std::size_t>(p.point)]);
            }
            struct Sample {
                glm::vec3 at;
                float apart;
            };
            std::vector<Sample> samples;
            for (float d = 0.0f; d <= ca.Length(); d += kStep) {
                const glm::vec3 p = ca.PositionAtDistance(d);
                const glm::vec3 q = cb.PositionAtDistance(cb.NearestDistance(p));
                // Depth is left out, so a bridge passing over another track counts as a crossing
                // even when their z values differ.
                const float apart = glm::length(glm::vec2(p - q));
                samples.push_back({p, apart});
                if (apart < touching) meetings.push_back(p);
            }
            // The samples are judged in a second walk because a crossing found late on the track
            // also excuses samples before it. `worst` points into `samples`, which must not grow
            // from here on.
            const Sample* worst = nullptr;
            for (const Sample& s : samples) {
                if (s.apart >= finger) continue;
                bool nearMeeting = false;
                // With a reach of 1.0 and a finger of 0.5, a sample 0.3 apart is excused 0.8 from
                // a meeting but counts 1.2 from it.
                for (const glm::vec3& m : meetings)
                    if (glm::length(glm::vec2(s.at - m)) <= meetingReach) nearMeeting = true;
                if (!nearMeeting && (!worst || s.apart < worst->apart)) worst = &s;
            }
            if (!worst) continue;
            warnings.Warn(ContentErrorKind::Geometry, level.file, "/tracks/" + std::to_string(a),
                          "tracks \"" + level.tracks[a].id + "\" and \"" + level.tracks[b].id +
                              "\" run " + Rounded(worst->apart) + " world units apart near (" +
                              Rounded(worst->at.x) + ", " + Rounded(worst->at.y) +
                              "), less than a finger (" + Rounded(finger) +
                              "): a press there may land on the wrong one; move them apart");
        }
    }
}

}  // namespace tp
