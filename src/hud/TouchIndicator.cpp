#include "hud/TouchIndicator.h"

#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace tp {

void TouchIndicator::Activate(const TouchIndicatorInfo& info) {
    isActivated = true;
    touchInfo = info;
    gameObject().SetActive(true);
    // The conversion's success is not needed: a failed one leaves the marker at the centre.
    ScreenPointToLocalPointInRectangle(*rectTransform, glm::vec2(info.rtPose.x, info.rtPose.y),
                                       canvas ? canvas->renderCamera() : nullptr, localpoint);
    rt->anchoredPosition = localpoint;
}

void TouchIndicator::Refresh() {}

void TouchIndicator::Disactivate() {
    engine().tweens().Kill(ScaleTween);
    isActivated = false;
    gameObject().SetActive(false);
}

}  // namespace tp
