/*
 * Sequences a result panel by chaining tweens: OnWin starts the fade and the growth, the growth's
 * completion starts the bars and stars, and a delayed call then brings in the continue control.
 * Reset kills all four handles, so a level start or replay can interrupt the sequence at any
 * stage. Init must run before the first showing.
 */
#include "hud/WinPanel.h"

#include "engine/animation/Animator.h"
#include "engine/scene/Engine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "hud/ProgressSlider.h"
#include "hud/ResultWording.h"
#include "hud/StarsRow.h"

namespace tp {

void WinPanel::Init() {
    result_.reserve(kPlayerColorCount);
    if (words != nullptr) words->Init();
    Reset();
}

void WinPanel::Reset() {
    TweenManager& tweens = engine().tweens();
    for (TweenHandle t : {fade_, grow_, nextDelay_, nextGrow_}) tweens.Kill(t);
    winPanel->localScale = glm::vec3(0.0f);
    winPanel->gameObject().SetActive(false);
    Fader->color.a = 0.0f;
    Fader->raycastTarget = false;
    winProgressSlider->Reset();
    if (stars != nullptr) stars->Reset();
}

void WinPanel::InitonLevel(const ColorDataMap& playerProgress) {
    winProgressSlider->Init(playerProgress);
    if (words != nullptr) words->InitonLevel(playerProgress);
    Reset();
}

void WinPanel::OnWin(const ColorResultMap& playersProgress) {
    if (words != nullptr) words->Show(playersProgress);
    // Reset leaves this scale alone, so a control grown by an earlier showing is shrunk here.
    nextButton->localScale = glm::vec3(0.0f);
    winPanel->gameObject().SetActive(true);
    // The backdrop takes presses at once, while the fade is still running.
    Fader->raycastTarget = true;
    fade_ = TweenImageAlpha(*Fader, 0.3843137f, 0.3f, Ease::SineInOut);
    grow_ = TweenLocalScale(*winPanel, glm::vec3(1.0f), 0.3f, Ease::CircOut);
    // Kept here, so that the callable fits std::function's own buffer.
    result_ = playersProgress;
    // Runs 0.3 s later and reads the stored copy, so the caller's map need not outlive OnWin.
    engine().tweens().OnComplete(grow_, [this] { CalculateSliders(result_); });
}

void WinPanel::CalculateSliders(const ColorResultMap& playersProgress) {
    if (anim != nullptr) anim->Play("Appear");
    winProgressSlider->CalculateSliders(playersProgress);
    if (stars != nullptr) stars->Play();
    // Real time, as the result display's own delay is.
    nextDelay_ = engine().tweens().DelayedCall(
        0.4f,
        [this] { nextGrow_ = TweenLocalScale(*nextButton, glm::vec3(1.0f), 0.3f, Ease::CircOut); },
        &gameObject());
}

}  // namespace tp
