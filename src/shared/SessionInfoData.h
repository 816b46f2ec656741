#pragma once

#include <cstdint>
#include <vector>

#include "shared/ColorMaps.h"
#include "shared/TouchIndicatorInfo.h"

namespace tp {

// What the HUD learns at a level start.
struct SessionInfoData {
    SessionInfoData() = default;
    SessionInfoData(std::int32_t levelCount, PlayerColor color, ColorDataMap colors,
                    std::int32_t startCount, bool tutorial, std::vector<TouchIndicatorInfo> touches)
        : isTutorial(tutorial),
          playerColor(color),
          levelcount(levelCount),
          playerProgress(std::move(colors)),
          playersStartCount(startCount),
          tutorialsTouches(std::move(touches)) {}

    bool isTutorial = false;  // always false; read by nothing
    PlayerColor playerColor = PlayerColor::ORANGE;
    std::int32_t levelcount = 0;                       // the 0-based level counter
    ColorDataMap playerProgress;                       // the colour map
    std::int32_t playersStartCount = 0;                // points the player places
    std::vector<TouchIndicatorInfo> tutorialsTouches;  // empty outside tutorial levels
};

}  // namespace tp
