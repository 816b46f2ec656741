#include "hud/TouchIndicator.h"

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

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
