/*
 * Plays the report's level in a scripted match until the intro banner is gone, then draws that
 * moment offscreen and reads it back as an image. The same camera projects the report's tracks and
 * points into image pixels, so the overlay lines up with the picture it is painted on. Scene,
 * camera and content are borrowed from the match, which therefore has to outlive all the drawing.
 * Each step that can fail returns its error text at once, before a PNG is written.
 */
#include "app/WinMapShot.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/camera/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/PngFile.h"
#include "engine/scene/Engine.h"
#include "engine/spline/Spline.h"
#include "game/ClickController.h"
#include "game/GameScene.h"
#include "game/GameView.h"
#include "game/LevelPreview.h"
#include "game/ScriptedMatch.h"
#include "game/WinMap.h"
#include "hud/HudBuilder.h"
#include "hud/LevelIntroBanner.h"
#include "platform/offscreen/OffscreenContext.h"
#include "track/LevelBuilder.h"
#include "track/SplineContainer.h"
#include "track/StartPoint.h"

namespace tp::app {

namespace {

constexpr float kStrokeStep = 0.05f;  // world units between the points of a stroke
constexpr int kSamples = 4;           // multisampling of the level's picture
constexpr int kMostFrames = 60 * 10;  // waited for the intro banner to fade

}  // namespace

std::string WriteWinMap(const SolveReport& report, const WinMapRequest& request) {
    MatchOptions options;
    options.contentDir = request.contentDir;
    options.levelFile = report.levelFile;
    options.drawn = true;
    options.frames = kMostFrames;
    options.tail = 0;
    options.screenWidth = request.screenWidth;
    options.screenHeight = request.screenHeight;
    ScriptedMatch match(options);
    if (!match.Start()) return match.Report().error;
    GameScene& scene = match.scene();
    // After the level's intro banner has faded: it would hide the middle of the map.
    const LevelIntroBanner* banner = scene.hud().introBanner;
    // Steps before testing, so at least two frames are tried even without a banner; a banner that
    // stays active ends the wait at frame 600.
    while (match.Step() &&
           (match.frame() < 2 || (banner && banner->gameObject().activeInHierarchy())) &&
           match.frame() < kMostFrames) {
    }
    const ContentSet& content = match.content();
    ClickController& controller = scene.controller();
    if (request.preview)
        ShowPreview(scene, PreviewOf(content, scene.FileIndexOf(controller.curLevelPrefab)));

    // Sizes come from the camera, not the request, where 0 stands for the reference size.
    const Camera* camera = match.engine().mainCamera();
    const int width = camera->pixelWidth();
    const int height = camera->pixelHeight();
    std::string error;
    // The backend needs a current OpenGL context, so this comes first; being declared first, it is
    // also destroyed last.
    auto context = OffscreenContext::Create(width, height, kSamples, error);
    if (!context) return "no offscreen OpenGL ES 3 context: " + error;
    auto gpu = GlBackend::Create(error);
    if (!gpu) return error;
    PixelImage image;
    {
        GameView view(*gpu, content.game);
        view.Draw(match.engine(), width, height);
        if (std::string e = gpu->TakeError(); !e.empty()) return "drawing failed: " + e;
        image = context->Read();
    }

    // Image pixels (origin top-left) of a world position.
    auto pixel = [&](glm::vec3 world) {
        // Screen y counts up from the bottom: at height 1000, a y of 900 becomes row 100.
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        return glm::vec2(s.x, static_cast<float>(height) - s.y);
    };
    // One scale, measured along world x from the origin, sizes all strokes and markers.
    const float pixelsPerUnit =
        glm::distance(pixel(glm::vec3(0.0f)), pixel(glm::vec3(1.0f, 0.0f, 0.0f)));

    WinMapOverlay overlay;
    overlay.scale = win_map::ScaleFor(report);
    const LevelFile* file = scene.LevelFileOf(controller.curLevelPrefab);
    // Upper limit as well as default: the narrowest track sets the width for all, so 0.4 and 0.25
    // give 0.25.
    float trackWidth = 0.32f;
    // Tracks farther from the camera first, so a bridge covers what runs below it.
    std::vector<std::pair<float, const TrackMap*>> order;
    for (const TrackMap& map : report.tracks) {
        // Mean z of the track's points: 0, 0 and 3 give 1. A track the level file lacks stays at
        // 0.
        float depth = 0.0f;
        if (file)
            if (const int t = file->TrackIndex(map.track); t >= 0) {
                const auto& track = file->tracks[static_cast<std::size_t>(t)];
                for (const glm::vec3& p : track.points) depth += p.z;
                depth /= static_cast<float>(std::max<std::size_t>(1, track.points.size()));
                trackWidth = std::min(trackWidth, track.width);
            }
        order.emplace_back(depth, &map);
    }
    // Stable, so tracks of equal depth keep the report's order.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, map] : order) {
        const SplineContainer* piece = FindTrack(*controller.splineContainers, map->track);
        if (!piece) continue;
        const SplineCurve& curve = piece->spline->curve();
        WinMapOverlay::Track track;
        // Rounding up keeps the spacing within kStrokeStep: length 1.02 gives 21 steps and 22
        // points. The minimum of 1 avoids dividing by zero below.
        const int steps = std::max(1, static_cast<int>(std::ceil(map->length / kStrokeStep)));
        for (int i = 0; i <= steps; ++i) {
            // Computed from i rather than summed, so rounding errors don't build up along the
            // track.
            const float d = map->length * static_cast<float>(i) / static_cast<float>(steps);
            track.points.push_back(pixel(curve.PositionAtDistance(d)));
            track.along.push_back(d);
        }
        // Both lists grow together: a colour belongs to the cell end at the same index.
        for (const TrackCell& cell : map->cells) {
            track.cellEnds.push_back(cell.to);
            track.colors.push_back(win_map::CellColor(cell, overlay.scale));
        }
        overlay.tracks.push_back(std::move(track));
    }
    // Width 0.32 at 50 pixels per unit gives 8; small pictures still get 3.
    overlay.halfWidth = std::max(3.0f, 0.5f * trackWidth * pixelsPerUnit);

    const float startRadius =
        content.game.startPointPool.radius * content.game.startPointPool.finalScale.x;
    for (const StartPoint* s : controller.playerStarts) {
        const PlayerData* look = content.game.playerMaterial.Find(s->playerColor);
        // Markers keep a radius of at least 4 pixels, and a colour without player data falls back
        // to white.
        overlay.starts.push_back({pixel(s->transform().position()),
                                  std::max(4.0f, startRadius * pixelsPerUnit),
                                  look ? look->paintColor : glm::vec4(1.0f)});
    }
    const PlayerData* player = content.game.playerMaterial.Find(controller.playerColor);
    // Best points are indices into the report's candidates, so both must come from the same
    // report.
    for (int point : report.best.points)
        overlay.best.push_back({pixel(report.candidates[static_cast<std::size_t>(point)].hit),
                                overlay.halfWidth * 2.2f + 6.0f,
                                player ? player->paintColor : glm::vec4(1.0f)});
    DrawWinMap(image, overlay, content.hud.regularFont.get());
    if (!WritePng(request.out, image, error)) return error;
    return {};
}

}  // namespace tp::app
