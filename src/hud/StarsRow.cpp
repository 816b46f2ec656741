/*
 * Runs the result panel's stars as a chain of delayed calls, in which each step pops one star and
 * schedules the next until the earned ones are out and the news appears. Show prepares texts and
 * empty slots and makes the row active; Play then starts the chain, so it must come second. Reset
 * stops everything and hides the row.
 */
#include "hud/StarsRow.h"

#include <algorithm>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "hud/PercentText.h"

namespace tp {

namespace {
constexpr std::size_t kPercentRoom = 16;
}

void StarsRow::Init() {
    if (bestText) {
        bestText->text.reserve(bestLabel.size() + kPercentRoom);
        bestText->ReserveLayout();
    }
    if (newsText) {
        // The 4 covers the two-space separator written when both news texts appear.
        newsText->text.reserve(newBestText.size() + newStarText.size() + 4);
        newsText->ReserveLayout();
    }
    Reset();
}

void StarsRow::Reset() {
    TweenManager& tweens = engine().tweens();
    tweens.Kill(delay_);
    for (TweenHandle& t : pops_) tweens.Kill(t);
    earned_ = shown_ = 0;
    news_ = false;
    gameObject().SetActive(false);
}

void StarsRow::Show(int earned, float bestPercent, bool newBest, bool newStar) {
    Reset();
    // The clamp also bounds shown_, which PopNext uses as an index into the three slots.
    earned_ = std::clamp(earned, 0, 3);
    for (Text* s : stars) {
        if (!s) continue;
        s->color = emptyColor;
        s->transform().localScale = glm::vec3(1.0f);
    }
    if (bestText) {
        bestText->text.assign(bestLabel);
        bestText->text += FormatPercent(bestPercent, decimalSeparator);
    }
    if (newsText) {
        newsText->text.clear();
        if (newBest) newsText->text += newBestText;
        if (newStar) {
            if (!newsText->text.empty()) newsText->text += "  ";
            newsText->text += newStarText;
        }
        news_ = !newsText->text.empty();
        newsText->gameObject().SetActive(false);
    }
    gameObject().SetActive(true);
}

void StarsRow::Play() {
    // Without a Show since the last Reset the row is inactive, so nothing is scheduled.
    if (!gameObject().activeSelf()) return;
    engine().tweens().Kill(delay_);
    delay_ = engine().tweens().DelayedCall(
        firstDelay, [this] { PopNext(); }, &gameObject());
}

void StarsRow::PopNext() {
    // With the default delays and two stars earned, pops come at 0.1 s and 0.4 s and the news at
    // 0.7 s; with none earned, the news comes at 0.1 s.
    if (shown_ >= earned_) {
        if (newsText && news_) newsText->gameObject().SetActive(true);
        return;
    }
    Text* s = stars[static_cast<std::size_t>(shown_)];
    if (s) {
        s->color = earnedColor;
        s->transform().localScale = glm::vec3(0.0f);
        pops_[static_cast<std::size_t>(shown_)] =
            TweenLocalScale(s->transform(), glm::vec3(1.0f), popSeconds, Ease::CircOut);
    }
    ++shown_;
    if (onStar) onStar();
    delay_ = engine().tweens().DelayedCall(
        gapSeconds, [this] { PopNext(); }, &gameObject());
}

}  // namespace tp
