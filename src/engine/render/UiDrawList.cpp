/*
 * Turns rectangles, outlines and text into quads and groups them into runs that can be drawn
 * together. The Add calls apply opacity and clip, record the shape and pass their pieces to Quad,
 * which writes four vertices, picks a run through RunFor and lets a large opaque quad hide earlier
 * ones through Occlude. Quads stay in quads_ when hidden, with only their shown flag cleared, so
 * vertex offsets remain valid. Build later sorts the shown quads by run and painter's order into
 * indices and segments; each new quad or Clear marks that result stale.
 */
#include "engine/render/UiDrawList.h"

#include <algorithm>

#include "engine/render/SdfFont.h"

namespace tp {

namespace {

// Runs looked back over for one to join; the HUD's runs are far fewer.
constexpr std::size_t kLookBack = 16;
// A shape is cut into flat and shape quads only when its solid part is at least this large,
// pixels²: below that one quad costs less than eleven.
constexpr float kMinFlatArea = 32.0f * 32.0f;

// Rectangles that don't meet give an inverted result (max below min), so callers test empty() or
// go through Area.
DrawRect Intersect(const DrawRect& a, const DrawRect& b) {
    return {glm::max(a.min, b.min), glm::min(a.max, b.max)};
}

// Strict comparisons: quads that only share an edge don't overlap, so the adjoining pieces of one
// shape don't keep each other from joining runs.
bool Overlap(const DrawRect& a, const DrawRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Shared edges count as inside, so a quad exactly as large as its occluder is dropped whole.
bool Inside(const DrawRect& inner, const DrawRect& outer) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.max.x <= outer.max.x &&
           inner.max.y <= outer.max.y;
}

// The empty test matters: two negative sides of an inverted rectangle would multiply to a positive
// area.
float Area(const DrawRect& r) {
    return r.empty() ? 0.0f : r.size().x * r.size().y;
}

}  // namespace

// The vectors keep their storage for the next frame. Resetting the opacity stack as well stops an
// unmatched push from dimming what is added next.
void UiDrawList::Clear() {
    shapes_.clear();
    vertices_.clear();
    quads_.clear();
    runs_.clear();
    shown_ = 0;
    nextOrder_ = 0;
    opacityStack_.clear();
    opacity_ = 1.0f;
    built_ = false;
}

// A quad opens at most one run and a run gives at most one segment, so the quad count bounds both.
void UiDrawList::Reserve(std::size_t quads, std::size_t shapes, std::size_t depth) {
    shapes_.reserve(shapes);
    vertices_.reserve(4 * quads);
    quads_.reserve(quads);
    runs_.reserve(quads);
    opacityStack_.reserve(depth);
    indices_.reserve(6 * quads);
    segments_.reserve(quads);
    sorted_.reserve(quads);
}

// The previous product is saved rather than divided out later, which would fail after a push of 0.
// Pushing 0.5 inside 0.5 gives 0.25, and the pop restores exactly 0.5.
void UiDrawList::PushOpacity(float opacity) {
    opacityStack_.push_back(opacity_);
    opacity_ *= std::clamp(opacity, 0.0f, 1.0f);
}

void UiDrawList::PopOpacity() {
    if (opacityStack_.empty()) return;
    opacity_ = opacityStack_.back();
    opacityStack_.pop_back();
}

// Walks back from the newest run and joins the first with the same program, font and opacity kind.
// With flat run 0 and glyph run 1, a new flat quad joins run 0 if it is clear of run 1's bounds,
// else it opens run 2. Bounds are the union of a run's quads, so a quad in a gap between them also
// counts as overlapping: that costs a draw, not correctness.
std::uint32_t UiDrawList::RunFor(GpuProgram program, const SdfFont* font, bool opaque,
                                 const DrawRect& at) {
    // Joining an earlier run moves the quad before the runs after it: allowed only when it
    // overlaps none of them.
    for (std::size_t i = runs_.size(), seen = 0; i-- > 0 && seen < kLookBack; ++seen) {
        Run& run = runs_[i];
        // Tested before the overlap, because overlapping quads within one run are still sorted by
        // their order.
        if (run.program == program && run.font == font && run.opaque == opaque) {
            run.bounds = {glm::min(run.bounds.min, at.min), glm::max(run.bounds.max, at.max)};
            return static_cast<std::uint32_t>(i);
        }
        if (Overlap(run.bounds, at)) break;
    }
    runs_.push_back({program, font, opaque, at});
    return static_cast<std::uint32_t>(runs_.size() - 1);
}

void UiDrawList::Quad(GpuProgram program, const SdfFont* font, const DrawRect& at,
                      const DrawRect& uv, const DrawRect& shape, float radius,
                      std::uint32_t color) {
    const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
    const glm::vec2 center = shape.center();
    const glm::vec2 half = shape.size() * 0.5f;
    const glm::vec2 corners[4] = {at.min, {at.max.x, at.min.y}, at.max, {at.min.x, at.max.y}};
    const glm::vec2 uvs[4] = {uv.min, {uv.max.x, uv.min.y}, uv.max, {uv.min.x, uv.max.y}};
    for (int i = 0; i < 4; ++i) {
        UiVertex v;
        v.position = corners[i];
        v.uv = uvs[i];
        // Measured from the centre of the whole shape, not of this quad, so clipped or cut pieces
        // agree on the distance to the shape's edges.
        v.local = corners[i] - center;
        v.halfSize = half;
        v.radius = radius;
        v.color = color;
        vertices_.push_back(v);
    }
    // The packed colour's top byte is its alpha; 0xff is full opacity.
    const bool opaque = program == GpuProgram::UiFlat && (color >> 24) == 0xffu;
    quads_.push_back({at, RunFor(program, font, opaque, at), nextOrder_++, base, true});
    ++shown_;
    built_ = false;
    // Must follow the push: Occlude takes the last quad to be the occluder.
    if (opaque && Area(at) >= kOccluderArea) Occlude(at);
}

// Hides earlier quads under the occluder. Partly covered flat quads are replaced by up to four
// pieces; partly covered shape and glyph quads stay whole and are simply drawn over. A 300×300
// quad at 0 under an occluder from 100 to 250 on both axes leaves 300×100 below, 300×50 above,
// 100×150 left and 50×150 right: 67,500 pixels² instead of 90,000.
void UiDrawList::Occlude(const DrawRect& by) {
    // Fixed before the loop, which leaves out the occluder itself and the pieces appended below.
    const std::size_t earlier = quads_.size() - 1;
    for (std::size_t i = 0; i < earlier; ++i) {
        if (!quads_[i].shown || !Overlap(quads_[i].at, by)) continue;
        // A copy, since the push_back below may move the vector's storage.
        const QuadRef q = quads_[i];
        if (!Inside(q.at, by)) {
            if (runs_[q.run].program != GpuProgram::UiFlat) continue;
            // What is left of a flat quad around the occluder: below, above, left, right.
            const float y0 = std::max(q.at.min.y, by.min.y), y1 = std::min(q.at.max.y, by.max.y);
            const DrawRect rest[4] = {{q.at.min, {q.at.max.x, by.min.y}},
                                      {{q.at.min.x, by.max.y}, q.at.max},
                                      {{q.at.min.x, y0}, {by.min.x, y1}},
                                      {{by.max.x, y0}, {q.at.max.x, y1}}};
            const UiVertex model = vertices_[q.firstVertex];
            for (const DrawRect& r : rest) {
                // Where the occluder reaches past a side of the quad, that side's piece comes out
                // inverted and is skipped.
                if (r.empty()) continue;
                const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
                const glm::vec2 corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
                for (const glm::vec2& c : corners) {
                    UiVertex v = model;
                    v.position = c;
                    vertices_.push_back(v);
                }
                // Keeping the run and order puts the piece where the cut quad was drawn; the run's
                // bounds already contain it.
                quads_.push_back({r, q.run, q.order, base, true});
                ++shown_;
            }
        }
        quads_[i].shown = false;
        --shown_;
    }
}

// The uv is passed on uncut, which suits the callers here: they give the same uv at all four
// corners.
void UiDrawList::AddPiece(GpuProgram program, const SdfFont* font, const DrawRect& piece,
                          const DrawRect& uv, const DrawRect& shape, float radius,
                          std::uint32_t color, const DrawRect& clip) {
    const DrawRect at = Intersect(piece, clip);
    if (at.empty()) return;
    Quad(program, font, at, uv, shape, radius, color);
}

void UiDrawList::AddRect(const DrawRect& rect, glm::vec4 color, float radius) {
    AddRect(rect, color, radius, rect);
}

// Draws small shapes as one shape quad and larger ones as up to eleven pieces. At 200×50 with
// radius 10, c is 10 and the middle column 180×49, so it is cut; at 30×30 with radius 0 that
// column is 29×29 = 841, under 1024, so it stays one quad.
void UiDrawList::AddRect(const DrawRect& rect, glm::vec4 color, float radius,
                         const DrawRect& clip) {
    if (Intersect(rect, clip).empty()) return;
    color.a *= opacity_;
    if (color.a <= 0.0f) return;
    const glm::vec2 size = rect.size();
    const float r = std::clamp(radius, 0.0f, 0.5f * std::min(size.x, size.y));
    const std::uint32_t packed = PackColor(color);
    const DrawRect none{};
    shapes_.push_back({Shape::Kind::Rect, rect, Intersect(rect, clip), r, 0.0f, none, packed});
    // The shape is solid half a pixel inside its straight edges and outside the squares of its
    // rounded corners; only the rest needs the distance field.
    const float c = std::max(r, 0.5f);
    const glm::vec2 solid = size - 2.0f * c;
    if (solid.x <= 1.0f || solid.y <= 1.0f || solid.x * (size.y - 1.0f) < kMinFlatArea) {
        AddPiece(GpuProgram::UiShape, nullptr, rect, none, rect, r, packed, clip);
        return;
    }
    // Cut positions from edge to edge; piece() takes indices into them. With a radius of 0.5 or
    // less, positions 1 and 2 coincide, as do 3 and 4, and AddPiece drops the empty flat side
    // pieces.
    const float x[6] = {rect.min.x,     rect.min.x + 0.5f, rect.min.x + c,
                        rect.max.x - c, rect.max.x - 0.5f, rect.max.x};
    const float y[6] = {rect.min.y,     rect.min.y + 0.5f, rect.min.y + c,
                        rect.max.y - c, rect.max.y - 0.5f, rect.max.y};
    const auto piece = [&](GpuProgram program, int x0, int y0, int x1, int y1) {
        AddPiece(program, nullptr, {{x[x0], y[y0]}, {x[x1], y[y1]}}, none, rect, r, packed, clip);
    };
    piece(GpuProgram::UiFlat, 2, 1, 3, 4);  // the middle column
    piece(GpuProgram::UiFlat, 1, 2, 2, 3);  // left and right of it
    piece(GpuProgram::UiFlat, 3, 2, 4, 3);
    piece(GpuProgram::UiShape, 0, 0, 2, 2);  // corners
    piece(GpuProgram::UiShape, 3, 0, 5, 2);
    piece(GpuProgram::UiShape, 0, 3, 2, 5);
    piece(GpuProgram::UiShape, 3, 3, 5, 5);
    piece(GpuProgram::UiShape, 2, 0, 3, 1);  // the half pixel along the straight edges
    piece(GpuProgram::UiShape, 2, 4, 3, 5);
    piece(GpuProgram::UiShape, 0, 2, 1, 3);
    piece(GpuProgram::UiShape, 4, 2, 5, 3);
}

void UiDrawList::AddOutline(const DrawRect& rect, glm::vec4 color, float radius, float width) {
    AddOutline(rect, color, radius, width, rect);
}

void UiDrawList::AddOutline(const DrawRect& rect, glm::vec4 color, float radius, float width,
                            const DrawRect& clip) {
    if (!(width > 0.0f) || Intersect(rect, clip).empty()) return;
    const glm::vec2 size = rect.size();
    const float half = 0.5f * std::min(size.x, size.y);
    // Handed over before the opacity is applied, since AddRect multiplies it in itself.
    if (width >= half) {
        AddRect(rect, color, radius, clip);
        return;
    }
    color.a *= opacity_;
    if (color.a <= 0.0f) return;
    const float r = std::clamp(radius, 0.0f, half);
    const std::uint32_t packed = PackColor(color);
    // Both corners are equal, so the uv carries the band's width unchanged to every vertex.
    const DrawRect band{{width, 0.0f}, {width, 0.0f}};
    shapes_.push_back(
        {Shape::Kind::Outline, rect, Intersect(rect, clip), r, width, DrawRect{}, packed});
    const auto piece = [&](GpuProgram program, const DrawRect& at) {
        AddPiece(program, nullptr, at, band, rect, r, packed, clip);
    };
    // Outside the squares of the corners the band runs straight: solid from half a pixel
    // inside the edge to half a pixel short of its width, empty beyond its width and a half.
    // A point farther than that from every edge is never in the band, so a screen-wide frame
    // costs its border, not the whole screen.
    const float k = std::max(r, width + 0.5f);
    // Too small to leave a straight side between the corner squares: one quad covers it all. A
    // 100×60 outline with radius 8 and width 4 has k = 8, and 17 is below 60, so it is cut.
    if (2.0f * k + 1.0f > std::min(size.x, size.y)) {
        piece(GpuProgram::UiShape, rect);
        return;
    }
    const glm::vec2 lo = rect.min, hi = rect.max;
    piece(GpuProgram::UiShape, {lo, lo + k});
    piece(GpuProgram::UiShape, {{hi.x - k, lo.y}, {hi.x, lo.y + k}});
    piece(GpuProgram::UiShape, {{lo.x, hi.y - k}, {lo.x + k, hi.y}});
    piece(GpuProgram::UiShape, {hi - k, hi});
    // Depths into the band from its edge where the pieces of a straight side meet.
    const float outer = 0.5f, inner = width - 0.5f, end = width + 0.5f;
    // True for widths above 1. Width 4 gives shape from 0 to 0.5, flat to 3.5 and shape to 4.5;
    // width 1 gives a single shape strip from 0 to 1.5.
    const bool solid = inner > outer;
    const auto side = [&](auto at) {  // at(from, to): the part of a side between two depths
        if (!solid) {
            piece(GpuProgram::UiShape, at(0.0f, end));
            return;
        }
        piece(GpuProgram::UiShape, at(0.0f, outer));
        piece(GpuProgram::UiFlat, at(outer, inner));
        piece(GpuProgram::UiShape, at(inner, end));
    };
    // Bottom, top, left, right. Depth runs inward, so the top and right sides subtract it from hi
    // and swap a and b to keep min below max.
    side([&](float a, float b) { return DrawRect{{lo.x + k, lo.y + a}, {hi.x - k, lo.y + b}}; });
    side([&](float a, float b) { return DrawRect{{lo.x + k, hi.y - b}, {hi.x - k, hi.y - a}}; });
    side([&](float a, float b) { return DrawRect{{lo.x + a, lo.y + k}, {lo.x + b, hi.y - k}}; });
    side([&](float a, float b) { return DrawRect{{hi.x - b, lo.y + k}, {hi.x - a, hi.y - k}}; });
}

// Invisible text still moves the pen, so the returned advance doesn't change while text fades. The
// font's address is kept in the shapes and runs, so the font must outlive their use.
float UiDrawList::AddText(const SdfFont& font, std::string_view utf8, glm::vec2 origin,
                          float pixelSize, glm::vec4 color) {
    const float scale = pixelSize / SdfFont::kBaseSize;
    color.a *= opacity_;
    const std::uint32_t packed = PackColor(color);
    const bool visible = color.a > 0.0f;
    float pen = 0.0f;
    char32_t previous = 0;
    // The loop has no step of its own: NextCodepoint moves pos on.
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = SdfFont::NextCodepoint(utf8, pos);
        if (previous) pen += font.Kerning(previous, c) * scale;
        const SdfFont::Glyph& g = font.Find(c);
        // Glyphs without width, such as a space, add no quad but still advance the pen.
        if (visible && g.size.x > 0.0f) {
            const glm::vec2 min = origin + glm::vec2(pen, 0.0f) + g.offset * scale;
            const DrawRect quad{min, min + g.size * scale};
            const DrawRect uv{g.uvMin, g.uvMax};
            shapes_.push_back({Shape::Kind::Glyph, quad, quad, 0.0f, 0.0f, uv, packed, &font});
            Quad(GpuProgram::UiGlyph, &font, quad, uv, quad, 0.0f, packed);
        }
        pen += g.advance * scale;
        previous = c;
    }
    return pen;
}

// Fills the mutable caches from the const getters. If quads 0 and 2 are in run 0 and quad 1 in run
// 1, the segments start at indices 0 and 12, with 12 and 6 indices. A run whose quads are all
// hidden gets no segment.
void UiDrawList::Build() const {
    if (built_) return;
    built_ = true;
    sorted_.clear();
    for (std::uint32_t i = 0; i < quads_.size(); ++i)
        if (quads_[i].shown) sorted_.push_back(i);
    std::sort(sorted_.begin(), sorted_.end(), [&](std::uint32_t a, std::uint32_t b) {
        const QuadRef& qa = quads_[a];
        const QuadRef& qb = quads_[b];
        if (qa.run != qb.run) return qa.run < qb.run;
        // Pieces of a cut quad share its order; the index settles the tie, as std::sort isn't
        // stable.
        return qa.order != qb.order ? qa.order < qb.order : a < b;
    });
    indices_.clear();
    segments_.clear();
    // No run has this number, so the first quad always opens a segment.
    std::uint32_t run = ~0u;
    for (std::uint32_t i : sorted_) {
        const QuadRef& q = quads_[i];
        if (q.run != run) {
            run = q.run;
            segments_.push_back({runs_[run].program, runs_[run].font, runs_[run].opaque,
                                 static_cast<std::uint32_t>(indices_.size()), 0});
        }
        // Two triangles sharing the diagonal from corner 0 to corner 2.
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(q.firstVertex + k);
        segments_.back().indexCount += 6;
    }
}

const std::vector<std::uint32_t>& UiDrawList::indices() const {
    Build();
    return indices_;
}

const std::vector<UiDrawList::Segment>& UiDrawList::segments() const {
    Build();
    return segments_;
}

// Reads the quads directly and needs no Build; a quad off the screen adds 0 through Area.
double UiDrawList::CoveredPixels(GpuProgram program, const DrawRect& screen) const {
    double pixels = 0.0;
    for (const QuadRef& q : quads_)
        if (q.shown && runs_[q.run].program == program)
            pixels += static_cast<double>(Area(Intersect(q.at, screen)));
    return pixels;
}

}  // namespace tp
