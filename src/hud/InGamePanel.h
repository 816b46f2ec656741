#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "shared/SessionInfoData.h"

namespace tp {

class CanvasGroup;
class Dotindicator;
class Image;
class ProgressSlider;
class Text;
class TouchIndicatorPlane;

// What the player sees while a level is played: the level label, the outline in the player's
// colour, the remaining-point dots, the live bars, the touch feedback, the first-level hint and
// the start flash.
class InGamePanel : public Component {
public:
    std::vector<Dotindicator*> dotsIndicator;  // in display order; at least as many as points
    TouchIndicatorPlane* touchIndicatorPlane = nullptr;
    ProgressSlider* progressSlider = nullptr;

private:
    SessionInfoData infoDta;              // from the last OnLevelInit
    std::int32_t currentPlayerCount = 0;  // dots emptied since the level started or was replayed

public:
    Text* levelText = nullptr;
    CanvasGroup* Blink = nullptr;  // the flash overlay

private:
    bool allowBlink = false;  // becomes true at the first OnLevelInit

public:
    Image* outlineScreen = nullptr;     // screen outline in the player's colour
    Text* firstTutorialText = nullptr;  // hint shown only on the first level

    void OnLevelInit(const SessionInfoData& data, const ColorDataMap& playerProgress);
    void InitDots();
    // Empties the next dot for an accepted point and passes every outcome to the touch layer.
    // An accepted point with every dot in play already empty uses no dot.
    void OnPlayerPointPlaced(PlayerPointPlacedType placedType, const TouchIndicatorInfo& infp);
    void CalculateProgress(PlayerColor color, float val);
    // Replay: flash, refill the dots, restore the tutorial markers, empty the bars.
    void Reset();

    // The index of the next dot to empty.
    [[nodiscard]] std::int32_t playerCount() const { return currentPlayerCount; }

private:
    void ResetDots();
    // Flash: opacity 0 → 0.4 over 0.1 s (circular ease-out), then → 0 over 0.3 s (sine in-out).
    void BlinkScreen();
};

}  // namespace tp
