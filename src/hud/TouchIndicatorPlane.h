#pragma once

#include <optional>
#include <vector>

#include "engine/scene/Component.h"
#include "shared/PlayerColor.h"
#include "shared/TouchIndicatorInfo.h"

namespace tp {

class TutorialTouchIndicator;
class WrongTouchIndicator;

// The touch feedback layer: the error marker and the tutorial markers.
class TouchIndicatorPlane : public Component {
public:
    WrongTouchIndicator* errorIndicator = nullptr;
    std::vector<TutorialTouchIndicator*> tutorialIndicators;  // marker i shows tutorial touch i

    // Hides the error marker and shows one tutorial marker per tutorial touch (extra touches
    // get none, extra markers are hidden).
    void OnLevelInit(const std::vector<TouchIndicatorInfo>& tutorialsTouches);
    // Shows the outcome of one classified touch.
    void OnTouch(PlayerPointPlacedType touchType, const TouchIndicatorInfo& newTouchInfo);
    // Replay: hides the error marker and shows the level's tutorial markers again.
    void Reset();

    // The tutorial touches of the current level; absent before the first OnLevelInit.
    [[nodiscard]] const std::optional<std::vector<TouchIndicatorInfo>>& touches() const {
        return tutorialsTouches;
    }

private:
    std::optional<std::vector<TouchIndicatorInfo>> tutorialsTouches;
};

}  // namespace tp
