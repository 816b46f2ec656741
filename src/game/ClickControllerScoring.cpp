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

namespace {
// Adds 1 `times` times: at once where every one of those sums is exact (a whole number up to
// 2^24, where floats still count in ones), one by one beyond.
void AddOnes(float& sum, std::size_t times) {
    constexpr float kWholeUpTo = 16777216.0f;  // 2^24
    const auto n = static_cast<float>(times);
    if (times <= 16777216u && sum >= 0.0f && sum <= kWholeUpTo - n && sum == std::floor(sum)) {
        sum += n;
        return;
    }
    for (std::size_t i = 0; i < times; ++i) sum += 1.0f;
}
}  // namespace

void ClickController::CalculateProgressnew() {
    if (gameOver || !isListening || balls.empty()) return;
    // Every moving ball adds a unit to the match and to its colour.
    std::size_t moving = 0;
    constexpr auto kColors = static_cast<std::size_t>(kPlayerColorCount);
    std::size_t perColor[kColors] = {};
    for (std::size_t i = balls.size(); i-- > 0;) {
        const ColorBall* ball = balls[i];
        if (ball->endMove) continue;
        ++moving;
        const auto c = static_cast<std::size_t>(ball->playerColor);
        if (c < kColors)
            ++perColor[c];
        else
            playerProgress.At(ball->playerColor).progress += 1.0f;
    }
    const bool allStopped = moving == 0;
    AddOnes(allPoints, moving);
    for (std::size_t c = 0; c < kColors; ++c)
        if (perColor[c] > 0)
            AddOnes(playerProgress.At(static_cast<PlayerColor>(c)).progress, perColor[c]);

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
    if (playPath == PlayPath::Sequence) {
        AnalyticsData& data = finishData_;
        data.clear();
        data.emplace_back("win", win);
        SendAnalyticsEvent("level_finish", &data);
        if (win) {
            finish->OnFinish();
            if (levelCount < kMaxLevelCount) ++levelCount;
            engine().prefs().SetInt("level", levelCount);
            StoreLevelId();
        }
    } else {
        // Off the sequence a win leaves the counter where it is, in memory and stored.
        SendPathEvent(true, win);
        if (win) finish->OnFinish();
    }
    if (matchFinished) matchFinished(win, winProgressData);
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
