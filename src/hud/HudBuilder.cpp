#include "hud/HudBuilder.h"

#include "hud/DebugLevelPanel.h"
#include "hud/UiManager.h"
#include "platform/engine/Engine.h"

namespace tp {

HudParts BuildHud(Engine& engine, const ContentSet&, int, int, const std::string&) {
    HudParts parts;
    GameObject& canvas = engine.CreateGameObject("Canvas");
    parts.uiManager = &canvas.AddComponent<UiManager>();
    parts.debugLevelPanel = &engine.CreateGameObject("DebugLevelPanel", &canvas.transform()).AddComponent<DebugLevelPanel>();
    return parts;
}

nlohmann::ordered_json HudSnapshot(const UiManager& ui) {
    nlohmann::ordered_json out;
    out["resultShown"] = ui.resultShown;
    return out;
}

}  // namespace tp
