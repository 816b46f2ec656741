/*
 * Runs a notice through hold, fade and hidden, with tween_ holding whichever step is pending.
 */
#include "hud/HudNotice.h"

#include "engine/scene/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"

namespace tp {

void HudNotice::Show() {
    TweenManager& tweens = engine().tweens();
    // A hold or fade left from an earlier Show would otherwise hide the restarted notice too soon.
    tweens.Kill(tween_);
    group->blocksRaycasts = false;
    group->alpha = 1.0f;
    gameObject().SetActive(true);
    tween_ = tweens.DelayedCall(holdSeconds, [this] { Fade(); });
}

void HudNotice::Fade() {
    tween_ = TweenCanvasGroupAlpha(*group, 0.0f, fadeSeconds, Ease::SineInOut);
    engine().tweens().OnComplete(tween_, [this] { gameObject().SetActive(false); });
}

void HudNotice::Hide() {
    engine().tweens().Kill(tween_);
    group->alpha = 0.0f;
    gameObject().SetActive(false);
}

bool HudNotice::shown() const {
    return gameObject().activeSelf();
}

}  // namespace tp
