#pragma once

#include <glm/vec2.hpp>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"

namespace tp {

class CanvasGroup;
class Image;
class RectTransform;

// Tweens of UI values on the widget's engine, with the widget's object as target (destroying
// the object kills them). Each runs from the value at the call to `to` over `seconds` of game
// time, on the timing rules of TweenManager.

// A canvas group's alpha, 0..1.
TweenHandle TweenCanvasGroupAlpha(CanvasGroup& group, float to, float seconds, Ease ease);
// The alpha of an image's colour (red, green and blue stay as they are).
TweenHandle TweenImageAlpha(Image& image, float to, float seconds, Ease ease);
// An image's fill amount, 0..1.
TweenHandle TweenImageFill(Image& image, float to, float seconds, Ease ease);
// A rectangle's anchored position (parent's local units).
TweenHandle TweenAnchoredPosition(RectTransform& rect, glm::vec2 to, float seconds, Ease ease);

}  // namespace tp
