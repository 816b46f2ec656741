#include "hud/UiManager.h"

namespace tp {

void UiManager::OnLevelInit(const SessionInfoData& data, const ColorDataMap& colors) {
    calls.push_back("OnLevelInit " + std::to_string(data.levelcount));
    bars.clear();
    for (const auto& [color, look] : colors) bars.Insert(color, 0.0f);
    resultShown = false;
}

void UiManager::CalculateProgress(PlayerColor color, float val) {
    if (float* b = bars.Find(color)) *b = val;
}

void UiManager::OnTouch(PlayerPointPlacedType type, TouchIndicatorInfo) {
    calls.push_back("OnTouch " + std::string(PlayerPointPlacedTypeName(type)));
}

void UiManager::OnFinish(bool win, const ColorResultMap&) {
    calls.push_back(win ? "OnFinish win" : "OnFinish lose");
    resultShown = true;
    resultWin = win;
}

}  // namespace tp
