/*
 * Multiplies opacity from an object up to its root, clamping each factor, so nested enabled groups
 * at 0.5 and 0.5 give 0.25.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace tp {

float EffectiveAlpha(const GameObject& object) {
    float a = 1.0f;
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        const auto* g = t->gameObject().GetComponent<CanvasGroup>();
        if (g != nullptr && g->enabled()) a *= std::clamp(g->alpha, 0.0f, 1.0f);
    }
    return a;
}

}  // namespace tp
