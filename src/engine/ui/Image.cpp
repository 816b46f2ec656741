/*
 * Works out drawn geometry: a corner radius limited to the shape, and the rectangle cut to its
 * filled share.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace tp {

float Image::CornerRadiusFor(glm::vec2 size) const {
    if (shape == ImageShape::Rectangle) return 0.0f;
    const float half = 0.5f * std::max(0.0f, std::min(size.x, size.y));
    return std::clamp(cornerRadius, 0.0f, half);
}

UiRect Image::FilledRect() const {
    const auto* rt = gameObject().GetComponent<RectTransform>();
    UiRect r = rt ? rt->rect() : UiRect{};
    // The left edge stays; a width of 200 at 0.25 becomes 50.
    if (fillMethod == ImageFill::Horizontal) r.size.x *= std::clamp(fillAmount, 0.0f, 1.0f);
    return r;
}

}  // namespace tp
