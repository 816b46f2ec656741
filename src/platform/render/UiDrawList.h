#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/GpuTypes.h"

namespace tp {

class SdfFont;

// A rectangle in screen pixels (origin bottom-left, y up).
struct DrawRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    [[nodiscard]] glm::vec2 size() const { return max - min; }
    [[nodiscard]] glm::vec2 center() const { return (min + max) * 0.5f; }
};

// The HUD of one frame as the renderer draws it: rounded shapes and text in screen pixels,
// in painter's order (later on top). Widgets fill it each frame; the renderer draws it in as
// few draw calls as fonts allow (one when every text uses one font).
class UiDrawList {
public:
    // A run of indices drawn with one font atlas (null: shapes only).
    struct Segment {
        const SdfFont* font = nullptr;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };

    void Clear();

    // A rectangle with corners rounded by `radius` pixels (clamped to half the shorter side),
    // edges anti-aliased over about one pixel.
    void AddRect(const DrawRect& rect, glm::vec4 color, float radius = 0.0f);
    // The part of that rectangle inside `clip`: a bar filled to a fraction keeps the rounded
    // ends of the whole bar.
    void AddRect(const DrawRect& rect, glm::vec4 color, float radius, const DrawRect& clip);
    // Only a band `width` pixels wide along the inside of that rounded rectangle's edge (a ring
    // when the rectangle is a circle); a band of half the shorter side or more fills it.
    void AddOutline(const DrawRect& rect, glm::vec4 color, float radius, float width);
    // The part of that band inside `clip`.
    void AddOutline(const DrawRect& rect, glm::vec4 color, float radius, float width,
                    const DrawRect& clip);
    // One line of UTF-8 text, the pen starting at `origin` on the baseline; `pixelSize` is the
    // font's pixel height. Returns the pen's advance in pixels.
    float AddText(const SdfFont& font, std::string_view utf8, glm::vec2 origin, float pixelSize,
                  glm::vec4 color);

    // Everything added until the matching PopOpacity has its alpha multiplied by `opacity`
    // (0..1); pushes nest, as canvas groups do.
    void PushOpacity(float opacity);
    void PopOpacity();
    [[nodiscard]] float opacity() const { return opacity_; }

    [[nodiscard]] const std::vector<UiVertex>& vertices() const { return vertices_; }
    [[nodiscard]] const std::vector<std::uint32_t>& indices() const { return indices_; }
    [[nodiscard]] const std::vector<Segment>& segments() const { return segments_; }
    [[nodiscard]] bool empty() const { return indices_.empty(); }

private:
    void Quad(const DrawRect& at, const DrawRect& uv, const DrawRect& shape, float radius,
              float kind, std::uint32_t color);
    void Use(const SdfFont* font);

    std::vector<UiVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Segment> segments_;
    std::vector<float> opacityStack_;
    float opacity_ = 1.0f;
};

}  // namespace tp
