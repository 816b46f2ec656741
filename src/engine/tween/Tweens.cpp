/*
 * Animates a transform's local scale through the manager's vector tween.
 */
#include "engine/tween/Tweens.h"

#include "engine/scene/Engine.h"

namespace tp {

TweenHandle TweenLocalScale(Transform& transform, glm::vec3 to, float seconds, Ease ease) {
    Transform* t = &transform;
    TweenManager& tweens = transform.gameObject().engine().tweens();
    // Both lambdas hold the bare pointer, so the tween must end before the transform does.
    TweenHandle h =
        tweens.TweenVec3([t] { return t->localScale; }, [t](glm::vec3 v) { t->localScale = v; }, to,
                         seconds, &transform.gameObject());
    tweens.SetEase(h, ease);
    return h;
}

}  // namespace tp
