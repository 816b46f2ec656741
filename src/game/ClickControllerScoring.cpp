// Progress scoring and the match result.
#include <cmath>
#include <vector>

#include "engine/math/FloatText.h"
#include "engine/scene/Engine.h"
#include "game/ClickController.h"
#include "game/Finish.h"
#include "game/MatchScore.h"
#include "hud/UiManager.h"
#include "painters/ColorBall.h"

namespace tp {

void ClickController::CalculateProgressnew() {
    if (gameOver || !isListening || balls.empty()) return;
    bool allStopped = true;
    for (std::size_t i = balls.size(); i-- > 0;) {
        ColorBall* ball = balls[i];
        if (ball->endMove) continue;
        allPoints += 1.0f;
        playerProgress.At(ball->playerColor).progress += 1.0f;
        allStopped = false;
    }

    // Reused storage: the frames of a running match allocate nothing.
    std::vector<PlayerProgress>& sorted = sortedScratch_;
    sorted.clear();
    for (const auto& [color, progress] : playerProgress) sorted.push_back(progress);
    SortByProgress(sorted);
    const float leader = sorted.back().progress;
    for (std::size_t i = 0; i < sorted.size(); ++i)
        uiManager->CalculateProgress(sorted[i].color, BarValue(sorted, i));
    if (!allStopped) return;

    // The game-over frame too works in storage reserved at the level's set-up.
    Log& log = engine().log();
    log.Game(FormatFloat(allPoints));
    log.Game(FormatFloat(allPoints));
    std::vector<float>& shares = sharesScratch_;
    SharesOf(sorted, allPoints, shares);
    ColorResultMap& result = resultScratch_;
    result.clear();
    std::string& line = logLineScratch_;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        line.assign("P ");
        line += PlayerColorName(sorted[i].color);
        line += ' ';
        line += FormatFloat(shares[i]);
        log.Game(line);
        float slider;
        if (i + 1 == sorted.size())
            slider = 1.0f;
        else
            slider = leader == 0.0f ? 0.0f : sorted[i].progress / leader;
        result.Insert(sorted[i].color, PlayersProgressStatus(slider, shares[i]));
    }
    GameOver(sorted.back().color == playerColor, std::move(result));
}

void ClickController::GameOver(bool win, ColorResultMap winProgressData) {
    lastResult_ = winProgressData;
    lastWin_ = win;
    AnalyticsData& data = finishData_;
    data.clear();
    data.emplace_back("win", win);
    SendAnalyticsEvent("level_finish", &data);
    if (win) {
        finish->OnFinish();
        if (levelCount < kMaxLevelCount) ++levelCount;
        engine().prefs().SetInt("level", levelCount);
    }
    TweenManager& tweens = engine().tweens();
    tweens.Kill(gameOverTween);
    gameOver = true;
    gameOverFrame_ = engine().time().frameCount;
    Feedback(FeedbackEvent::MatchEnd);
    // Kept here rather than in the call, whose callable then fits std::function's own buffer.
    shownResult_ = std::move(winProgressData);
    gameOverTween = tweens.DelayedCall(win ? 1.5f : 0.5f, [this, win] {
        resultShownFrame_ = engine().time().frameCount;
        uiManager->OnFinish(win, shownResult_);
        Feedback(win ? FeedbackEvent::WinPanel : FeedbackEvent::LosePanel);
    });
}

}  // namespace tp
