/*
 * Passes each step of a level's life on to its tracks through the level's record, which must exist
 * before any method but GetLevelInfo runs.
 */
#include "track/Level.h"

#include "engine/scene/GameObject.h"
#include "track/SplineContainer.h"
#include "track/StartPoint.h"
#include "track/TutorialPoint.h"

namespace tp {

LevelInfo* Level::Init(const MeshSettings& settings, const ModulesFromPoolActions& GetVolumeMesh) {
    for (SplineContainer* c : levelInfo->containers) c->Init(settings, GetVolumeMesh);
    if (levelInfo->tutorialsPoint) {
        auto& points = *levelInfo->tutorialsPoint;
        // Numbers follow list order from 0, so reordering the list renumbers the points.
        for (std::size_t i = 0; i < points.size(); ++i) points[i]->Init(static_cast<int>(i));
    }
    return levelInfo.get();
}

void Level::Reset() {
    levelInfo->Reset();
}

void Level::GetLevelInfo() {
    const int count = levelInfo ? levelInfo->playerPointCount : 1;
    // The old record is freed here, so a pointer returned by an earlier Init dangles.
    levelInfo =
        std::make_unique<LevelInfo>(gameObject().GetComponentsInChildren<SplineContainer>(),
                                    gameObject().GetComponentsInChildren<StartPoint>(), count);
}

void Level::CreatePainted() {
    for (SplineContainer* c : levelInfo->containers) c->GeneratePaintable();
}

void Level::DestroyPainted() {
    for (SplineContainer* c : levelInfo->containers) c->DeGeneratePaintable();
}

}  // namespace tp
