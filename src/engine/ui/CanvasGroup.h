#pragma once

#include "engine/scene/Component.h"

namespace tp {

class GameObject;

// The opacity of a UI subtree: every widget on this object and below it is drawn with its own
// opacity multiplied by the alpha of every group above it.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;          // 0..1
    bool blocksRaycasts = true;  // false: nothing in the subtree takes pointer presses
};

// The product of the alphas of the enabled CanvasGroups (one per object) on `object` and its
// ancestors, 0..1.
[[nodiscard]] float EffectiveAlpha(const GameObject& object);

}  // namespace tp
