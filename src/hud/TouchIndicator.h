#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/tween/TweenManager.h"
#include "shared/TouchIndicatorInfo.h"

namespace tp {

class Canvas;
class RectTransform;

// A marker placed at a screen position on the touch feedback layer, shown or hidden.
class TouchIndicator : public Component {
public:
    RectTransform* rt = nullptr;   // the marker's own rectangle, moved to the touch
    Canvas* canvas = nullptr;      // whose rendering camera converts screen points
    TouchIndicatorInfo touchInfo;  // the touch the marker shows
    bool isActivated = false;      // true while shown

protected:
    TweenHandle ScaleTween;  // the marker's current scale animation, if any

public:
    RectTransform* rectTransform = nullptr;  // the plane in which touches are placed

protected:
    glm::vec2 localpoint{0.0f};  // the last touch in rectTransform's local units

public:
    // Shows the marker at info.rtPose (screen pixels).
    virtual void Activate(const TouchIndicatorInfo& info);
    virtual void Refresh();
    // Stops the scale animation and hides the marker.
    virtual void Disactivate();
};

}  // namespace tp
