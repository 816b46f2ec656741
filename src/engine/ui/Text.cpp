/*
 * Places laid-out lines inside the object's rectangle. The layout is cached in mutable members and
 * checked against its inputs at each request, so the public fields can be written directly without
 * a notification. Line positions and bounds both start from that cache, while alignment is applied
 * afresh and never forces a new layout.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

namespace tp {

UiRect Text::OwnRect() const {
    const auto* rt = gameObject().GetComponent<RectTransform>();
    return rt ? rt->rect() : UiRect{};
}

float Text::WrapWidth() const {
    // Without wrapping the width is a constant, so resizing the rectangle does not invalidate the
    // cached layout.
    return wrap ? OwnRect().size.x : kNoWrap;
}

const TextLayout& Text::Layout() const {
    const float width = WrapWidth();
    // The string comparison comes last, after the cheaper checks.
    if (laidFont_ == font.get() && laidSize_ == fontSize && laidSpacing_ == lineSpacing &&
        laidWidth_ == width && laidText_ == text)
        return layout_;
    laidFont_ = font.get();
    laidSize_ = fontSize;
    laidSpacing_ = lineSpacing;
    laidWidth_ = width;
    laidText_ = text;
    if (font) {
        LayoutText(*font, text, fontSize, lineSpacing, width, layout_);
    } else {
        layout_ = TextLayout{};
    }
    return layout_;
}

void Text::ReserveLayout() const {
    laidText_.reserve(text.capacity());
    // Every line but the last ends at a line break or a space.
    layout_.lines.reserve(text.capacity() + 1);
}

glm::vec2 Text::LineTopLeft(std::size_t index) const {
    const TextLayout& l = Layout();
    const UiRect r = OwnRect();
    float top = r.max().y;
    // y points up, so a block 80 high around a centre at 0 starts at 40.
    if (verticalAlign == TextVerticalAlign::Middle) top = r.center().y + 0.5f * l.height;
    if (verticalAlign == TextVerticalAlign::Bottom) top = r.min.y + l.height;
    // An index past the last line counts as width 0, which gives TextBounds the bare alignment
    // point for an empty layout.
    const float w = index < l.lines.size() ? l.lines[index].width : 0.0f;
    float x = r.min.x;
    if (align == TextAlign::Center) x = r.center().x - 0.5f * w;
    if (align == TextAlign::Right) x = r.max().x - w;
    return {x, top - static_cast<float>(index) * l.lineHeight};
}

UiRect Text::TextBounds() const {
    const TextLayout& l = Layout();
    if (l.lines.empty()) {
        const glm::vec2 p = LineTopLeft(0);
        return UiRect{p, glm::vec2(0.0f)};
    }
    glm::vec2 lo(0.0f), hi(0.0f);
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        const glm::vec2 tl = LineTopLeft(i);
        const glm::vec2 a(tl.x, tl.y - l.lineHeight);
        const glm::vec2 b(tl.x + l.lines[i].width, tl.y);
        // The first box seeds the union; starting from zeros would pull the local origin into the
        // bounds.
        if (i == 0) {
            lo = a;
            hi = b;
        } else {
            lo = glm::min(lo, a);
            hi = glm::max(hi, b);
        }
    }
    return UiRect{lo, hi - lo};
}

}  // namespace tp
