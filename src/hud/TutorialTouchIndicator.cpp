#include "hud/TutorialTouchIndicator.h"

#include "engine/scene/Engine.h"
#include "engine/tween/Tweens.h"

namespace tp {

void TutorialTouchIndicator::Activate(const TouchIndicatorInfo& info) {
    TouchIndicator::Activate(info);
    transform().localScale = glm::vec3(1.0f);
    engine().tweens().Kill(ScaleTween);
}

void TutorialTouchIndicator::Refresh() {
    if (!isActivated) return;
    transform().localScale = glm::vec3(1.3f);
    // An earlier pulse keeps running; the two write the scale in creation order.
    ScaleTween = TweenLocalScale(transform(), glm::vec3(1.0f), 0.4f, Ease::CircOut);
}

void TutorialTouchIndicator::Disactivate() {
    TouchIndicator::Disactivate();
}

}  // namespace tp
