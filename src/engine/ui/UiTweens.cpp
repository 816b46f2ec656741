/*
 * A tween here is made by giving the engine's tween manager a getter and a setter for one widget
 * field, the end value, the duration and the widget's game object; the handle then goes through
 * one shared helper that sets the ease and returns it. The closures keep a raw pointer to the
 * widget, so they rely on the tween dying with the object passed as its target.
 */
#include "engine/ui/UiTweens.h"

#include "engine/scene/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace tp {

namespace {

// Each getter and setter captures one pointer, so it fits std::function's inline storage and
// starting a tween allocates nothing once the manager's storage has grown.
TweenHandle Eased(Component& widget, TweenHandle h, Ease ease) {
    widget.engine().tweens().SetEase(h, ease);
    return h;
}

}  // namespace

TweenHandle TweenCanvasGroupAlpha(CanvasGroup& group, float to, float seconds, Ease ease) {
    CanvasGroup* g = &group;
    TweenHandle h = group.engine().tweens().TweenFloat(
        [g] { return g->alpha; }, [g](float v) { g->alpha = v; }, to, seconds, &group.gameObject());
    return Eased(group, h, ease);
}

TweenHandle TweenImageAlpha(Image& image, float to, float seconds, Ease ease) {
    Image* i = &image;
    TweenHandle h = image.engine().tweens().TweenFloat([i] { return i->color.a; },
                                                       [i](float v) { i->color.a = v; }, to,
                                                       seconds, &image.gameObject());
    return Eased(image, h, ease);
}

TweenHandle TweenImageFill(Image& image, float to, float seconds, Ease ease) {
    Image* i = &image;
    TweenHandle h = image.engine().tweens().TweenFloat([i] { return i->fillAmount; },
                                                       [i](float v) { i->fillAmount = v; }, to,
                                                       seconds, &image.gameObject());
    return Eased(image, h, ease);
}

TweenHandle TweenAnchoredPosition(RectTransform& rect, glm::vec2 to, float seconds, Ease ease) {
    RectTransform* r = &rect;
    // The manager animates a vec3, so the position travels with z = 0 and the setter drops z
    // again: (10, 20) goes in as (10, 20, 0) and comes back as (10, 20).
    TweenHandle h = rect.engine().tweens().TweenVec3(
        [r] { return glm::vec3(r->anchoredPosition, 0.0f); },
        [r](glm::vec3 v) { r->anchoredPosition = glm::vec2(v.x, v.y); }, glm::vec3(to, 0.0f),
        seconds, &rect.gameObject());
    return Eased(rect, h, ease);
}

}  // namespace tp
