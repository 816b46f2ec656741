/*
 * Turns rectangles, outlines and lines of text into textured quads held in one vertex and one
 * index list, cut into segments that each name the font atlas to bind. An add call drops what is
 * clipped away or transparent, scales its alpha by the current opacity, calls Use to settle the
 * segment, then Quad to append the geometry. Use has to come before Quad, because Quad adds its
 * indices to the last segment and needs one to exist.
 */
#include "platform/render/UiDrawList.h"

#include <algorithm>

#include "platform/render/SdfFont.h"

namespace tp {

void UiDrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    segments_.clear();
    opacityStack_.clear();
    // Resetting this with the stack keeps a push that was never popped from dimming the next
    // frame.
    opacity_ = 1.0f;
}

// The stack keeps the product from before the push, so 0.5 inside 0.5 draws at 0.25 and popping
// returns to 0.5. Restoring the saved value, instead of dividing, also works after an opacity of
// 0.
void UiDrawList::PushOpacity(float opacity) {
    opacityStack_.push_back(opacity_);
    opacity_ *= std::clamp(opacity, 0.0f, 1.0f);
}

void UiDrawList::PopOpacity() {
    if (opacityStack_.empty()) return;
    opacity_ = opacityStack_.back();
    opacityStack_.pop_back();
}

// Makes the last segment fit for `font`, null meaning a shape. Rectangle, text in A, rectangle,
// text in B gives two segments: the first starts without a font and adopts A, the second begins at
// B. Going back to A would open a third, since painter's order forbids joining the earlier one.
void UiDrawList::Use(const SdfFont* font) {
    if (segments_.empty()) {
        segments_.push_back({font, 0, 0});
        return;
    }
    Segment& last = segments_.back();
    // Shapes draw with any atlas bound, so only a second font starts a new draw.
    if (!font || last.font == font) return;
    if (!last.font) {
        last.font = font;
        return;
    }
    segments_.push_back({font, static_cast<std::uint32_t>(indices_.size()), 0});
}

// `at` is the area covered, while `shape` is the whole rectangle that the local position and half
// size are measured from. A clipped quad therefore keeps the curve of the full shape.
void UiDrawList::Quad(const DrawRect& at, const DrawRect& uv, const DrawRect& shape, float radius,
                      float kind, std::uint32_t color) {
    const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
    const glm::vec2 center = shape.center();
    const glm::vec2 half = shape.size() * 0.5f;
    const glm::vec2 corners[4] = {at.min, {at.max.x, at.min.y}, at.max, {at.min.x, at.max.y}};
    const glm::vec2 uvs[4] = {uv.min, {uv.max.x, uv.min.y}, uv.max, {uv.min.x, uv.max.y}};
    for (int i = 0; i < 4; ++i) {
        UiVertex v;
        v.position = corners[i];
        v.uv = uvs[i];
        v.local = corners[i] - center;
        v.halfSize = half;
        v.radius = radius;
        v.kind = kind;
        v.color = color;
        vertices_.push_back(v);
    }
    // Two triangles share the diagonal from corner 0 to corner 2; with 4 vertices already present
    // they are 4, 5, 6 and 4, 6, 7.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
    segments_.back().indexCount += 6;
}

void UiDrawList::AddRect(const DrawRect& rect, glm::vec4 color, float radius) {
    AddRect(rect, color, radius, rect);
}

void UiDrawList::AddRect(const DrawRect& rect, glm::vec4 color, float radius,
                         const DrawRect& clip) {
    DrawRect at{glm::max(rect.min, clip.min), glm::min(rect.max, clip.max)};
    // Rectangles that do not meet give a maximum below the minimum, so this catches them as well
    // as empty ones. Past it the sides of `rect` are positive, which keeps the clamp's bounds
    // below in order.
    if (at.max.x <= at.min.x || at.max.y <= at.min.y) return;
    color.a *= opacity_;
    if (color.a <= 0.0f) return;
    const glm::vec2 size = rect.size();
    const float r = std::clamp(radius, 0.0f, 0.5f * std::min(size.x, size.y));
    Use(nullptr);
    Quad(at, DrawRect{}, rect, r, 0.0f, PackColor(color));
}

void UiDrawList::AddOutline(const DrawRect& rect, glm::vec4 color, float radius, float width) {
    AddOutline(rect, color, radius, width, rect);
}

void UiDrawList::AddOutline(const DrawRect& rect, glm::vec4 color, float radius, float width,
                            const DrawRect& clip) {
    // Written as a negation so that NaN is refused along with zero and negative widths.
    if (!(width > 0.0f)) return;
    const glm::vec2 size = rect.size();
    const float half = 0.5f * std::min(size.x, size.y);
    // Handed over before the opacity is applied, because AddRect multiplies it in itself.
    if (width >= half) {
        AddRect(rect, color, radius, clip);
        return;
    }
    color.a *= opacity_;
    if (color.a <= 0.0f) return;
    const float r = std::clamp(radius, 0.0f, half);
    const std::uint32_t packed = PackColor(color);
    // All four corners get the uv (width, 0), where a filled rectangle has (0, 0).
    const DrawRect band{{width, 0.0f}, {width, 0.0f}};
    // A point farther than both the band and the corner radius from every edge is never in
    // the band, so only strips along the edges are shaded: a screen-wide frame then costs
    // the GPU its border, not the whole screen.
    const float m = std::max(width, r) + 1.0f;
    DrawRect pieces[4] = {rect, {}, {}, {}};
    int count = 1;
    // For a 200 by 100 frame with width 2 and radius 10, m is 11: two strips of 200 by 11 and two
    // sides of 11 by 78. The sides stop where the strips begin, so a translucent colour is not
    // blended twice at the corners. When opposite strips would meet, one quad covers it all.
    if (2.0f * m < std::min(size.x, size.y)) {
        pieces[0] = {rect.min, {rect.max.x, rect.min.y + m}};
        pieces[1] = {{rect.min.x, rect.max.y - m}, rect.max};
        pieces[2] = {{rect.min.x, rect.min.y + m}, {rect.min.x + m, rect.max.y - m}};
        pieces[3] = {{rect.max.x - m, rect.min.y + m}, {rect.max.x, rect.max.y - m}};
        count = 4;
    }
    for (int i = 0; i < count; ++i) {
        const DrawRect at{glm::max(pieces[i].min, clip.min), glm::min(pieces[i].max, clip.max)};
        if (at.max.x <= at.min.x || at.max.y <= at.min.y) continue;
        Use(nullptr);
        Quad(at, band, rect, r, 0.0f, packed);
    }
}

float UiDrawList::AddText(const SdfFont& font, std::string_view utf8, glm::vec2 origin,
                          float pixelSize, glm::vec4 color) {
    const float scale = pixelSize / SdfFont::kBaseSize;
    color.a *= opacity_;
    const std::uint32_t packed = PackColor(color);
    // Invisible text still runs through the loop, so the returned advance does not depend on
    // opacity.
    const bool visible = color.a > 0.0f;
    if (visible) Use(&font);
    float pen = 0.0f;
    char32_t previous = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = SdfFont::NextCodepoint(utf8, pos);
        if (previous) pen += font.Kerning(previous, c) * scale;
        const SdfFont::Glyph& g = font.Find(c);
        // Glyphs without width, such as blanks, only move the pen.
        if (visible && g.size.x > 0.0f) {
            const glm::vec2 min = origin + glm::vec2(pen, 0.0f) + g.offset * scale;
            const DrawRect quad{min, min + g.size * scale};
            Quad(quad, DrawRect{g.uvMin, g.uvMax}, quad, 0.0f, 1.0f, packed);
        }
        pen += g.advance * scale;
        previous = c;
    }
    return pen;
}

}  // namespace tp
