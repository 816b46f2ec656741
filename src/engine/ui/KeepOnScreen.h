#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace tp {

class RectTransform;
class Transform;

// Keeps a widget inside the screen: after the updates of every frame, while the target is
// shown, it moves the target's anchoredPosition from restPosition by the least amount that puts
// its rectangle inside the canvas, `margin` canvas units in from the edges.
//
// The fit is computed with `unscaled` (an ancestor of the target, or none) at scale 1, so a
// widget that pops in by scaling that ancestor up from 0 towards an on-screen point stays
// inside at every scale on the way. Put this component on an object that stays active, so it
// also acts in the frame in which the target appears.
class KeepOnScreen : public Component {
public:
    RectTransform* target = nullptr;
    Transform* unscaled = nullptr;
    glm::vec2 restPosition{0.0f};  // target's parent's local units
    float margin = 0.0f;           // canvas units

    void Apply();

protected:
    void LateUpdate() override { Apply(); }
};

}  // namespace tp
