#include "hud/WinPanel.h"

#include "hud/ProgressSlider.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTweens.h"

namespace tp {

void WinPanel::Init() {
    Reset();
}

void WinPanel::Reset() {
    winPanel->localScale = glm::vec3(0.0f);
    winPanel->gameObject().SetActive(false);
    Fader->color.a = 0.0f;
    winProgressSlider->Reset();
}

void WinPanel::InitonLevel(const ColorDataMap& playerProgress) {
    winProgressSlider->Init(playerProgress);
    Reset();
}

void WinPanel::OnWin(const ColorResultMap& playersProgress) {
    nextButton->localScale = glm::vec3(0.0f);
    winPanel->gameObject().SetActive(true);
    TweenImageAlpha(*Fader, 0.3843137f, 0.3f, Ease::SineInOut);
    const TweenHandle grow = TweenLocalScale(*winPanel, glm::vec3(1.0f), 0.3f, Ease::CircOut);
    engine().tweens().OnComplete(grow,
                                 [this, result = playersProgress] { CalculateSliders(result); });
}

void WinPanel::CalculateSliders(const ColorResultMap& playersProgress) {
    if (anim != nullptr) anim->Play("Appear");
    winProgressSlider->CalculateSliders(playersProgress);
    // Real time, as the result display's own delay is.
    engine().tweens().DelayedCall(
        0.4f, [this] { TweenLocalScale(*nextButton, glm::vec3(1.0f), 0.3f, Ease::CircOut); },
        &gameObject());
}

}  // namespace tp
