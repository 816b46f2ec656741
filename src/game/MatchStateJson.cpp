/*
 * Copies a controller's progress, total and outcome into the caller's JSON document, replacing
 * members of the same names and leaving the others alone.
 */
#include "game/MatchStateJson.h"

#include <string>

#include "engine/content/JsonWriter.h"
#include "game/ClickController.h"

namespace tp {

void WriteMatchState(const ClickController& controller, nlohmann::ordered_json& doc) {
    nlohmann::ordered_json units = nlohmann::ordered_json::object();
    for (const auto& [color, progress] : controller.playerProgress)
        units[std::string(PlayerColorName(color))] = JsonFloat(progress.progress);
    doc["units"] = units;
    doc["allPoints"] = JsonFloat(controller.allPoints);
    // A game-over frame of 0 or less means the match is still running. The two members are then
    // written as null rather than left out, so a reader finds the same keys either way.
    if (controller.gameOverFrame() <= 0) {
        doc["result"] = nullptr;
        doc["win"] = nullptr;
        return;
    }
    nlohmann::ordered_json result = nlohmann::ordered_json::array();
    for (const auto& [color, status] : controller.lastResult())
        result.push_back({{"color", std::string(PlayerColorName(color))},
                          {"percentCompleteValue", JsonFloat(status.percentCompleteValue)},
                          {"sliderValue", JsonFloat(status.sliderValue)}});
    doc["result"] = result;
    doc["win"] = controller.lastWin();
}

}  // namespace tp
