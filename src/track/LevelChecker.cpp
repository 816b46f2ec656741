#include "track/LevelChecker.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "track/Level.h"
#include "track/LevelBuilder.h"
#include "track/SplineContainer.h"

namespace tp {

namespace {
constexpr int kTouchMask = -5;  // every layer but the paint layer, as the game casts
}

void CheckLevelGeometry(const LevelFile& file, const Template& level, ContentErrors& errors) {
    Engine engine;
    engine.log().SetEchoToStderr(false);
    GameObject& root = level.Instantiate(engine);
    std::vector<SplineContainer*> tracks = root.GetComponentsInChildren<SplineContainer>(true);
    auto trackHitFrom = [&](glm::vec3 p) -> int {
        RaycastHit hit;
        if (!engine.physics().Raycast(p - glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 0.0f, 1.0f), hit, kTouchMask))
            return -2;
        int found = -1;
        for (std::size_t i = 0; i < tracks.size(); ++i)
            if (tracks[i]->CheckCastOnMesh(hit.transform)) found = static_cast<int>(i);
        return found;
    };
    auto check = [&](const LevelFile::Place& place, const std::string& path, const char* what) {
        const glm::vec3 p = file.PositionOf(place);
        const int hit = trackHitFrom(p);
        if (hit == -2) {
            errors.Add(ContentErrorKind::Geometry, file.file, path,
                       std::string(what) + " lies on no track: a ray from it along +z hits nothing");
        } else if (hit == -1) {
            errors.Add(ContentErrorKind::Geometry, file.file, path,
                       std::string(what) + " lies on no track: the first thing in front of it is not a track");
        } else if (place.track && hit != *place.track) {
            errors.Add(ContentErrorKind::Geometry, file.file, path,
                       std::string(what) + " on track \"" + file.tracks[static_cast<std::size_t>(*place.track)].id +
                           "\" would start on track \"" + file.tracks[static_cast<std::size_t>(hit)].id +
                           "\", which covers it");
        }
    };
    for (const auto& sp : file.startPoints)
        if (sp.active) check(sp.place, sp.path, "start point");
    if (file.tutorialPoints)
        for (const auto& tp : *file.tutorialPoints) check(tp.place, tp.path, "tutorial point");
    engine.DestroyImmediate(root);
}

}  // namespace tp
