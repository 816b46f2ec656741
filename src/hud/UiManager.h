#pragma once

#include "engine/scene/Component.h"
#include "shared/ColorMaps.h"
#include "shared/SessionInfoData.h"

namespace tp {

class InGamePanel;
class WinPanel;

// The match controller's single entry to the HUD; it forwards to its three panels and keeps no
// state of its own.
class UiManager : public Component {
public:
    InGamePanel* inGamePanel = nullptr;
    WinPanel* winPanel = nullptr;   // shown after a win
    WinPanel* LosePanel = nullptr;  // shown after a loss

    // Once at start-up, before the first level: hides both result panels.
    void Init();
    // Every level start, with the level's data; `playerProgress` is data.playerProgress.
    void OnLevelInit(const SessionInfoData& data, const ColorDataMap& playerProgress);
    // Every frame while balls run, once per colour in play; `val` 0..1.
    void CalculateProgress(PlayerColor color, float val);
    // Once for every classified touch.
    void OnTouch(PlayerPointPlacedType placedType, const TouchIndicatorInfo& infp);
    // Replay of the current level.
    void Reset();
    // Once per match, after the end-of-match delay: shows the panel of the result.
    void OnFinish(bool win, const ColorResultMap& playersProgress);
};

}  // namespace tp
