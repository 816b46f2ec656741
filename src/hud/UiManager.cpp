/*
 * Routes match events to the panels they concern. Live progress and touches reach the in-game
 * panel alone, while level start and replay reach all three. Both result panels are prepared at
 * level start because the outcome is known only in OnFinish, which shows one of them.
 */
#include "hud/UiManager.h"

#include "hud/InGamePanel.h"
#include "hud/WinPanel.h"

namespace tp {

void UiManager::Init() {
    winPanel->Init();
    LosePanel->Init();
}

void UiManager::OnLevelInit(const SessionInfoData& data, const ColorDataMap& playerProgress) {
    inGamePanel->OnLevelInit(data, playerProgress);
    winPanel->InitonLevel(playerProgress);
    LosePanel->InitonLevel(playerProgress);
}

void UiManager::CalculateProgress(PlayerColor color, float val) {
    inGamePanel->CalculateProgress(color, val);
}

void UiManager::OnTouch(PlayerPointPlacedType placedType, const TouchIndicatorInfo& infp) {
    inGamePanel->OnPlayerPointPlaced(placedType, infp);
}

void UiManager::Reset() {
    inGamePanel->Reset();
    winPanel->Reset();
    LosePanel->Reset();
}

void UiManager::OnFinish(bool win, const ColorResultMap& playersProgress) {
    if (win) {
        winPanel->OnWin(playersProgress);
    } else {
        LosePanel->OnWin(playersProgress);
    }
}

}  // namespace tp
