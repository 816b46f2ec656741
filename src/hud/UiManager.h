#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "shared/ColorMaps.h"
#include "shared/SessionInfoData.h"

namespace tp {

// The HUD's entry point for the match controller. This least form records what it was told,
// in order, so the controller's calls keep their order and arguments.
class UiManager : public Component {
public:
    void Init() { calls.push_back("Init"); }
    void OnLevelInit(const SessionInfoData& data, const ColorDataMap& colors);
    void CalculateProgress(PlayerColor color, float val);
    void OnTouch(PlayerPointPlacedType type, TouchIndicatorInfo info);
    void Reset() { calls.push_back("Reset"); }
    void OnFinish(bool win, const ColorResultMap& result);

    std::vector<std::string> calls;
    OrderedMap<PlayerColor, float> bars;  // last value per colour
    bool resultShown = false;
    bool resultWin = false;
};

}  // namespace tp
