/*
 * Pops up the error marker and chooses which side its message goes on. The base Activate must run
 * before the placement, because it converts the touch into the localpoint read here.
 */
#include "hud/WrongTouchIndicator.h"

#include "engine/scene/Engine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace tp {

void WrongTouchIndicator::Activate(const TouchIndicatorInfo& info) {
    // Zeroed before the base call makes the object active.
    transform().localScale = glm::vec3(0.0f);
    TouchIndicator::Activate(info);
    engine().tweens().Kill(ScaleTween);
    ScaleTween = TweenLocalScale(transform(), glm::vec3(1.0f), 0.2f, Ease::CircOut);

    const glm::vec2 p = localpoint;
    glm::vec2 box(0.0f, -153.0f);
    // The sides are tested before the bottom, so a corner touch at (-800, -500) gets (320, 0).
    if (p.x < -760.0f) {
        box = glm::vec2(320.0f, 0.0f);
    } else if (p.x > 760.0f) {
        box = glm::vec2(-320.0f, 0.0f);
    } else if (p.y < -440.0f) {
        box = glm::vec2(0.0f, 153.0f);
    }
    textRt->anchoredPosition = box;
}

void WrongTouchIndicator::SetInfo(PlayerPointPlacedType infoType) {
    if (infoType == PlayerPointPlacedType::OutOfLine) infoTextField->SetText(OnLineText);
    if (infoType == PlayerPointPlacedType::TooClose) infoTextField->SetText(tooCloseText);
}

}  // namespace tp
