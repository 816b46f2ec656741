#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/GpuTypes.h"

namespace tp {

class SdfFont;

// A rectangle in screen pixels (origin bottom-left, y up).
struct DrawRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    [[nodiscard]] glm::vec2 size() const { return max - min; }
    [[nodiscard]] glm::vec2 center() const { return (min + max) * 0.5f; }
    [[nodiscard]] bool empty() const { return !(max.x > min.x && max.y > min.y); }
};

// The HUD of one frame as the renderer draws it: rounded shapes and text in screen pixels,
// in painter's order (later on top). Widgets fill it each frame.
//
// Every shape is cut into quads of three kinds, each drawn by its own program: flat quads where
// the shape is solid (no work per pixel), shape quads along its rounded corners and its
// anti-aliased edges, and glyph quads. What shows is what one shader drawing every shape whole
// would show. Quads of one kind join one run (one draw) as long as no quad of another run drawn
// in between overlaps them, so the order of overlapping quads never changes. A large opaque flat
// quad hides what was added before it: flat quads are cut around it, and quads it covers whole
// are dropped.
class UiDrawList {
public:
    // A run of indices drawn with one program (and, for glyphs, one font atlas).
    struct Segment {
        GpuProgram program = GpuProgram::UiFlat;
        const SdfFont* font = nullptr;  // glyph runs only
        // Flat quads of full opacity: what they cover is replaced, so they need no blending.
        bool opaque = false;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };

    // One rectangle, band or glyph as it was added, before it is cut into quads.
    struct Shape {
        enum class Kind : std::uint8_t { Rect, Outline, Glyph };
        Kind kind = Kind::Rect;
        DrawRect rect;                  // the whole shape (a glyph: its quad)
        DrawRect at;                    // the part that is drawn: the shape inside its clip
        float radius = 0.0f;            // corner radius, pixels, at most half the shorter side
        float band = 0.0f;              // an outline's width in pixels; 0 when filled
        DrawRect uv;                    // glyphs: the atlas corners at `at`'s corners
        std::uint32_t color = 0;        // PackColor, the opacity applied
        const SdfFont* font = nullptr;  // glyphs only
    };

    // An opaque flat quad at least this large, pixels², hides what lies under it.
    static constexpr float kOccluderArea = 128.0f * 128.0f;

    void Clear();
    // Room for `quads` quads (cut pieces included), `shapes` shapes and opacity pushes nested
    // `depth` deep, kept from then on.
    void Reserve(std::size_t quads, std::size_t shapes, std::size_t depth);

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

    // Every shape added, in order, hidden ones included.
    [[nodiscard]] const std::vector<Shape>& shapes() const { return shapes_; }
    // Every quad added, four vertices each, including those later hidden.
    [[nodiscard]] const std::vector<UiVertex>& vertices() const { return vertices_; }
    // The quads that show, run by run (two triangles each); built when first asked for.
    [[nodiscard]] const std::vector<std::uint32_t>& indices() const;
    [[nodiscard]] const std::vector<Segment>& segments() const;
    [[nodiscard]] bool empty() const { return shown_ == 0; }
    // Pixels of `screen` covered by the quads of one program that show, counting overlaps.
    [[nodiscard]] double CoveredPixels(GpuProgram program, const DrawRect& screen) const;

private:
    struct Run {
        GpuProgram program;
        const SdfFont* font;
        bool opaque;
        DrawRect bounds;  // of every quad that joined it
    };
    struct QuadRef {
        DrawRect at;
        std::uint32_t run;
        std::uint32_t order;  // painter's order; pieces of a cut quad keep the quad's
        std::uint32_t firstVertex;
        bool shown;
    };

    void AddPiece(GpuProgram program, const SdfFont* font, const DrawRect& at, const DrawRect& uv,
                  const DrawRect& shape, float radius, std::uint32_t color, const DrawRect& clip);
    void Quad(GpuProgram program, const SdfFont* font, const DrawRect& at, const DrawRect& uv,
              const DrawRect& shape, float radius, std::uint32_t color);
    std::uint32_t RunFor(GpuProgram program, const SdfFont* font, bool opaque, const DrawRect& at);
    void Occlude(const DrawRect& by);
    void Build() const;

    std::vector<Shape> shapes_;
    std::vector<UiVertex> vertices_;
    std::vector<QuadRef> quads_;
    std::vector<Run> runs_;
    std::uint32_t shown_ = 0;
    std::uint32_t nextOrder_ = 0;
    std::vector<float> opacityStack_;
    float opacity_ = 1.0f;

    // Built from the quads on demand; storage kept between frames.
    mutable bool built_ = true;
    mutable std::vector<std::uint32_t> indices_;
    mutable std::vector<Segment> segments_;
    mutable std::vector<std::uint32_t> sorted_;
};

}  // namespace tp
