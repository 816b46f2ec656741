#include "hud/SliderObject.h"

#include "engine/scene/Engine.h"
#include "engine/ui/Contrast.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "hud/PercentText.h"

namespace tp {

void SliderObject::EnsureLayout() {
    // The flag is set only once slider exists, so a call made before that leaves the layout to a
    // later one.
    if (laidOut_ || slider == nullptr) return;
    laidOut_ = true;
    const auto* rt = slider->gameObject().GetComponent<RectTransform>();
    const float w = rt ? rt->sizeDelta.x : 0.0f;
    // For a width of 200 the ends are x = -100 and x = 100 and Lenght.x is 200; a fill of 0.25
    // then puts point2 at -100 + 0.25 * 200 = -50.
    startRect = glm::vec3(-0.5f * w, 0.0f, 0.0f);
    endRect = glm::vec3(0.5f * w, 0.0f, 0.0f);
    Lenght = endRect - startRect;
    point2Rect_ = point2 ? point2->gameObject().GetComponent<RectTransform>() : nullptr;
}

void SliderObject::InitOnLevel(glm::vec4 color) {
    EnsureLayout();
    // A fill or count-up of the last match would keep writing into the new level's bar.
    engine().tweens().Kill(fillTween);
    engine().tweens().Kill(textFillText);
    slider->gameObject().SetActive(true);
    slider->color = color;
    point->color = color;
    point2->color = color;
    if (procentText != nullptr) procentText->color = color;
    if (procentBacking != nullptr) {
        const float alpha = procentBacking->color.a;
        procentBacking->color = MoreLegibleBacking(color, backingLight, backingDark);
        procentBacking->color.a = alpha;
    }
    slider->fillAmount = 0.0f;
    // The fill was set directly, with no tween to call MoveSecondPoint, so the marker has to be
    // moved here.
    if (point2Rect_ != nullptr) point2Rect_->anchoredPosition = glm::vec2(startRect.x, startRect.y);
}

void SliderObject::MoveSecondPoint() {
    EnsureLayout();
    if (point2Rect_ == nullptr) return;
    const glm::vec3 p = startRect + slider->fillAmount * Lenght;
    point2Rect_->anchoredPosition = glm::vec2(p.x, p.y);
}

void SliderObject::SetFill(float val) {
    TweenManager& tweens = engine().tweens();
    tweens.Kill(fillTween);
    // Starts from whatever fill is showing, so frequent calls make the bar glide after the latest
    // value instead of jumping.
    fillTween = TweenImageFill(*slider, val, 0.2f, Ease::Linear);
    tweens.OnUpdate(fillTween, [this] { MoveSecondPoint(); });
}

void SliderObject::SetFillComplete(float val, float textVal) {
    TweenManager& tweens = engine().tweens();
    tweens.Kill(fillTween);
    fillTween = TweenImageFill(*slider, val, 0.4f, Ease::CircOut);
    tweens.OnUpdate(fillTween, [this] { MoveSecondPoint(); });

    // This call's own counter, shared by its tween's setter and update callback only: a
    // count-up goes on while the next one starts. Counters are kept here, taken in turn, so
    // the callables stay small enough for std::function to hold without allocating.
    float* v = &countUps_[nextCountUp_];
    nextCountUp_ = (nextCountUp_ + 1) % countUps_.size();
    *v = 0.0f;
    textFillText = tweens.TweenFloat([v] { return *v; }, [v](float x) { *v = x; }, textVal, 1.0f,
                                     &gameObject());
    tweens.SetEase(textFillText, Ease::CircOut);
    tweens.OnUpdate(textFillText, [this, v] {
        if (procentText != nullptr) procentText->SetText(FormatPercent(*v, decimalSeparator));
    });
}

}  // namespace tp
