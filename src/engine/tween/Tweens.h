#pragma once

#include <glm/vec3.hpp>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"

namespace tp {

class Transform;

// Tweens of scene values, on the object's engine, with the object as target (destroying the
// object kills them). Each runs from the current value to `to` over `seconds` of game time.
TweenHandle TweenLocalScale(Transform& transform, glm::vec3 to, float seconds, Ease ease);

}  // namespace tp
