/*
 * Sets up the in-level display at a level's start and on replay, and passes play events on to the
 * widgets that draw them. OnLevelInit keeps a copy of the session data, and the dot code takes its
 * point count from that copy, so it has to run before points are placed or Reset is called. The
 * count of emptied dots doubles as the index of the next one: accepted points advance it, a start
 * or replay returns it to zero.
 */
#include "hud/InGamePanel.h"

#include <string>

#include "engine/scene/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "hud/Dotindicator.h"
#include "hud/ProgressSlider.h"
#include "hud/TouchIndicatorPlane.h"

namespace tp {

void InGamePanel::OnLevelInit(const SessionInfoData& data, const ColorDataMap& playerProgress) {
    progressSlider->Init(playerProgress);
    currentPlayerCount = 0;
    // InitDots reads this copy, so it must be stored first.
    infoDta = data;
    // levelcount starts at 0, so 0 reads "Level 1".
    levelText->SetText("Level " + std::to_string(static_cast<long long>(data.levelcount) + 1));
    InitDots();
    touchIndicatorPlane->OnLevelInit(data.tutorialsTouches);
    // The first level start only arms the flash; later starts play it.
    if (allowBlink) {
        BlinkScreen();
    } else {
        allowBlink = true;
    }
    firstTutorialText->gameObject().SetActive(data.levelcount == 0);
}

void InGamePanel::InitDots() {
    // The controller always puts the player's colour in the map; white shows a caller's slip.
    const PlayerData* player = infoDta.playerProgress.Find(infoDta.playerColor);
    const glm::vec4 paint = player ? player->paintColor : glm::vec4(1.0f);
    outlineScreen->color = paint;
    for (std::size_t i = 0; i < dotsIndicator.size(); ++i) {
        Dotindicator* dot = dotsIndicator[i];
        if (static_cast<std::int64_t>(i) < infoDta.playersStartCount) {
            dot->gameObject().SetActive(true);
            dot->Init(paint);
        } else {
            dot->gameObject().SetActive(false);
        }
    }
}

void InGamePanel::OnPlayerPointPlaced(PlayerPointPlacedType placedType,
                                      const TouchIndicatorInfo& infp) {
    if (placedType == PlayerPointPlacedType::Hit ||
        placedType == PlayerPointPlacedType::HitTutorial) {
        // Checks both limits because the point count may exceed the dots in the list, and indexing
        // past them is undefined.
        if (currentPlayerCount < infoDta.playersStartCount &&
            static_cast<std::size_t>(currentPlayerCount) < dotsIndicator.size()) {
            dotsIndicator[static_cast<std::size_t>(currentPlayerCount)]->OnActivate();
            ++currentPlayerCount;
        }
    }
    touchIndicatorPlane->OnTouch(placedType, infp);
}

void InGamePanel::CalculateProgress(PlayerColor color, float val) {
    progressSlider->CalculateProgress(color, val);
}

void InGamePanel::Reset() {
    BlinkScreen();
    currentPlayerCount = 0;
    touchIndicatorPlane->Reset();
    ResetDots();
    progressSlider->Reset();
}

void InGamePanel::ResetDots() {
    for (std::size_t i = 0; i < dotsIndicator.size(); ++i) {
        if (static_cast<std::int64_t>(i) >= infoDta.playersStartCount) break;
        dotsIndicator[i]->gameObject().SetActive(true);
        dotsIndicator[i]->Reset();
    }
}

void InGamePanel::BlinkScreen() {
    Blink->alpha = 0.0f;
    const TweenHandle in = TweenCanvasGroupAlpha(*Blink, 0.4f, 0.1f, Ease::CircOut);
    CanvasGroup* blink = Blink;
    // The fade-out waits for the fade-in to complete; started together, both would write the same
    // alpha.
    engine().tweens().OnComplete(
        in, [blink] { TweenCanvasGroupAlpha(*blink, 0.0f, 0.3f, Ease::SineInOut); });
}

}  // namespace tp
