#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "track/LevelInfo.h"
#include "track/MeshSettings.h"
#include "track/ModulesFromPoolActions.h"

namespace tp {

// The root of a level instance: its content record and its tutorial flag.
class Level : public Component {
public:
    std::unique_ptr<LevelInfo> levelInfo;
    bool tutorialLevel = false;

    // Sets up every track (generators on, four trail extrusions each) and numbers the tutorial
    // points; returns the level's own record.
    LevelInfo* Init(const MeshSettings& settings, const ModulesFromPoolActions& GetVolumeMesh);
    void Reset();

    // Authoring: rebuilds the record from the level's hierarchy (active objects only, depth
    // first). The point count is kept (1 without a record); tutorial points and colour are not.
    void GetLevelInfo();
    void CreatePainted();
    void DestroyPainted();
};

}  // namespace tp
