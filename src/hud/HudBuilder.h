#pragma once

#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

namespace tp {

class DebugLevelPanel;
class Engine;
class UiManager;
struct ContentSet;

struct HudParts {
    UiManager* uiManager = nullptr;
    DebugLevelPanel* debugLevelPanel = nullptr;
    std::function<bool(glm::vec2)> pressTaken;  // the HUD took a press at this screen point
    std::function<void()>* onContinueWin = nullptr;
    std::function<void()>* onContinueLose = nullptr;
};

// Builds the HUD of the main scene.
HudParts BuildHud(Engine& engine, const ContentSet& content, int screenWidth, int screenHeight,
                  const std::string& decimalSeparator);

// The HUD's state as JSON, for the headless runner.
nlohmann::ordered_json HudSnapshot(const UiManager& ui);

}  // namespace tp
