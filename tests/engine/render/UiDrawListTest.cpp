#include "engine/render/UiDrawList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/SdfFont.h"

namespace tp {
namespace {

const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// What one shader drawing a whole shape shows at a pixel centre: the coverage of the rounded
// rectangle (or of the band along its edge), as the shape program computes it.
float WholeShapeCoverage(const UiDrawList::Shape& s, glm::vec2 p) {
    const glm::vec2 local = p - s.rect.center();
    const glm::vec2 q = glm::abs(local) - (s.rect.size() * 0.5f - glm::vec2(s.radius));
    const float d = glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - s.radius;
    float a = std::clamp(0.5f - d, 0.0f, 1.0f);
    if (s.band > 0.0f) a *= std::clamp(0.5f + d + s.band, 0.0f, 1.0f);
    return a;
}

// What the quads of the list show at a pixel centre: the quad that holds it (half-open, as no
// two quads may share a pixel), flat ones solid, shape ones through the same distance field.
struct QuadHit {
    int quads = 0;
    float coverage = 0.0f;
};
QuadHit QuadsAt(const UiDrawList& list, glm::vec2 p) {
    QuadHit hit;
    for (const UiDrawList::Segment& seg : list.segments()) {
        for (std::uint32_t i = seg.firstIndex; i < seg.firstIndex + seg.indexCount; i += 6) {
            const UiVertex& lo = list.vertices()[list.indices()[i]];
            const UiVertex& hi = list.vertices()[list.indices()[i + 2]];
            if (p.x < lo.position.x || p.y < lo.position.y || p.x >= hi.position.x ||
                p.y >= hi.position.y)
                continue;
            ++hit.quads;
            if (seg.program == GpuProgram::UiFlat) {
                hit.coverage = 1.0f;
                continue;
            }
            UiDrawList::Shape s;
            s.rect = {lo.position - lo.local - lo.halfSize, lo.position - lo.local + lo.halfSize};
            s.radius = lo.radius;
            s.band = lo.uv.x;
            hit.coverage = WholeShapeCoverage(s, p);
        }
    }
    return hit;
}

struct CutCase {
    const char* name;
    DrawRect rect;
    float radius;
    float band;  // 0: filled
    DrawRect clip;
};

// Cut into flat and shape quads, every shape shows exactly what it would whole: every pixel
// centre it touches lies in one quad, with the same coverage; none outside it is touched.
TEST(UiDrawList, CutShapesShowWhatTheWholeShapeShows) {
    const DrawRect all{{-1e4f, -1e4f}, {1e4f, 1e4f}};
    const CutCase cases[] = {
        {"panel", {{10.3f, 20.7f}, {310.9f, 240.2f}}, 28.4f, 0.0f, all},
        {"sharp", {{0.0f, 0.0f}, {200.0f, 100.0f}}, 0.0f, 0.0f, all},
        {"sharp, off the pixel grid", {{0.25f, 0.75f}, {150.6f, 90.1f}}, 0.0f, 0.0f, all},
        {"pill", {{5.0f, 5.0f}, {405.0f, 65.0f}}, 40.0f, 0.0f, all},
        {"bar filled to a third",
         {{2.2f, 3.3f}, {402.2f, 63.3f}},
         12.0f,
         0.0f,
         {{0.0f, 0.0f}, {135.7f, 100.0f}}},
        {"screen frame", {{0.0f, 0.0f}, {540.0f, 960.0f}}, 28.0f, 7.0f, all},
        {"thin frame", {{3.6f, 4.1f}, {203.6f, 154.1f}}, 3.0f, 0.8f, all},
        {"frame, wide band", {{0.5f, 0.5f}, {300.5f, 200.5f}}, 10.0f, 30.0f, all},
        {"frame cut in half",
         {{0.0f, 0.0f}, {300.0f, 200.0f}},
         20.0f,
         9.0f,
         {{0.0f, 0.0f}, {150.3f, 200.0f}}},
        {"ring", {{10.0f, 10.0f}, {74.0f, 74.0f}}, 32.0f, 6.0f, all},
    };
    for (const CutCase& c : cases) {
        UiDrawList list;
        if (c.band > 0.0f)
            list.AddOutline(c.rect, kWhite, c.radius, c.band, c.clip);
        else
            list.AddRect(c.rect, kWhite, c.radius, c.clip);
        ASSERT_EQ(list.shapes().size(), 1u) << c.name;
        const UiDrawList::Shape& shape = list.shapes()[0];
        int wrong = 0;
        for (float y = std::floor(c.rect.min.y) - 1.5f; y < c.rect.max.y + 2.0f; y += 1.0f) {
            for (float x = std::floor(c.rect.min.x) - 1.5f; x < c.rect.max.x + 2.0f; x += 1.0f) {
                const glm::vec2 p{x, y};
                const bool inClip = p.x >= shape.at.min.x && p.y >= shape.at.min.y &&
                                    p.x < shape.at.max.x && p.y < shape.at.max.y;
                const float want = inClip ? WholeShapeCoverage(shape, p) : 0.0f;
                const QuadHit got = QuadsAt(list, p);
                const bool ok = got.quads <= 1 && std::abs(got.coverage - want) < 1e-4f;
                if (!ok && ++wrong <= 3)
                    ADD_FAILURE() << c.name << " at " << x << "," << y << ": " << got.quads
                                  << " quads, coverage " << got.coverage << ", whole " << want;
            }
        }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

// The cut pays off where shapes are large: a panel's inside and a frame's straight sides are
// flat, and only a thin border is shaded.
TEST(UiDrawList, LargeShapesAreMostlyFlat) {
    const DrawRect screen{{0.0f, 0.0f}, {1080.0f, 1920.0f}};
    UiDrawList list;
    list.AddRect({{80.0f, 340.0f}, {1000.0f, 1580.0f}}, {0.1f, 0.2f, 0.3f, 1.0f}, 56.0f);
    EXPECT_GT(list.CoveredPixels(GpuProgram::UiFlat, screen), 0.99 * 920.0 * 1240.0 - 4 * 56 * 56);
    EXPECT_LT(list.CoveredPixels(GpuProgram::UiShape, screen), 4 * 57 * 57 + 4 * 1240 * 0.5);
    list.Clear();
    list.AddOutline(screen, kWhite, 56.0f, 14.0f);
    EXPECT_LT(list.CoveredPixels(GpuProgram::UiShape, screen), 4 * 57 * 57 + 2 * 3000 * 1.5);
    EXPECT_NEAR(list.CoveredPixels(GpuProgram::UiFlat, screen), 13.0 * 2 * (1920 + 1080 - 4 * 56),
                500.0);
    // Small shapes stay one shape quad.
    list.Clear();
    list.AddRect({{0.0f, 0.0f}, {30.0f, 30.0f}}, kWhite, 15.0f);
    EXPECT_EQ(list.vertices().size(), 4u);
    EXPECT_EQ(list.segments().at(0).program, GpuProgram::UiShape);
}

TEST(UiDrawList, AShapeRecordsItsWholeRectangleItsClipAndItsLook) {
    UiDrawList list;
    // A bar 200 px long filled to 30 %, rounded more than it can be.
    const DrawRect bar{{0.0f, 0.0f}, {200.0f, 20.0f}};
    list.AddRect(bar, {1.0f, 0.5f, 0.0f, 1.0f}, 50.0f, {{0.0f, 0.0f}, {60.0f, 20.0f}});
    list.AddOutline(bar, kWhite, -3.0f, 4.0f);
    ASSERT_EQ(list.shapes().size(), 2u);
    const UiDrawList::Shape& fill = list.shapes()[0];
    EXPECT_EQ(fill.kind, UiDrawList::Shape::Kind::Rect);
    EXPECT_EQ(fill.rect.max, glm::vec2(200.0f, 20.0f));
    EXPECT_EQ(fill.at.max, glm::vec2(60.0f, 20.0f));
    EXPECT_EQ(fill.radius, 10.0f);
    EXPECT_EQ(fill.color, PackColor({1.0f, 0.5f, 0.0f, 1.0f}));
    EXPECT_EQ(list.shapes()[1].kind, UiDrawList::Shape::Kind::Outline);
    EXPECT_EQ(list.shapes()[1].radius, 0.0f);
    EXPECT_EQ(list.shapes()[1].band, 4.0f);
    // Filled to nothing, clipped away, no band or transparent: nothing to draw.
    list.AddRect(bar, kWhite, 10.0f, {{0.0f, 0.0f}, {0.0f, 20.0f}});
    list.AddRect(bar, kWhite, 10.0f, {{300.0f, 0.0f}, {400.0f, 20.0f}});
    list.AddOutline(bar, kWhite, 10.0f, 0.0f);
    list.AddOutline(bar, {1.0f, 1.0f, 1.0f, 0.0f}, 10.0f, 4.0f);
    EXPECT_EQ(list.shapes().size(), 2u);
}

// A large opaque flat quad hides what was drawn before it: flat quads are cut around it,
// quads it covers whole are dropped, others and everything after it are kept.
TEST(UiDrawList, AnOpaquePanelHidesWhatLiesUnderIt) {
    const DrawRect screen{{0.0f, 0.0f}, {1080.0f, 1920.0f}};
    const DrawRect panel{{100.0f, 300.0f}, {980.0f, 1600.0f}};
    UiDrawList list;
    list.AddRect(screen, {0.0f, 0.0f, 0.0f, 0.4f});                     // a fader
    list.AddRect({{400.0f, 900.0f}, {430.0f, 930.0f}}, kWhite, 15.0f);  // a dot under the panel
    list.AddRect({{90.0f, 900.0f}, {120.0f, 930.0f}}, kWhite, 15.0f);   // one across its edge
    list.AddRect(panel, {0.1f, 0.1f, 0.2f, 1.0f});
    list.AddRect({{400.0f, 900.0f}, {430.0f, 930.0f}}, kWhite, 15.0f);  // a dot on the panel
    // Shapes keep half a pixel of shaded border (the screen's and the panel's).
    EXPECT_NEAR(list.CoveredPixels(GpuProgram::UiFlat, screen), 1079.0 * 1919.0, 1.0)
        << "fader and panel together cover the screen once";
    EXPECT_NEAR(list.CoveredPixels(GpuProgram::UiShape, screen),
                (1079 + 1919 + 1) + (879 + 1299 + 1) + 2 * 30 * 30, 2.0)
        << "the dot under the panel is gone";
    for (const glm::vec2 p : {glm::vec2(50.0f, 50.0f), glm::vec2(540.0f, 1700.0f),
                              glm::vec2(540.0f, 1000.0f), glm::vec2(1000.0f, 1000.0f)})
        EXPECT_EQ(QuadsAt(list, p).quads, 1) << p.x << "," << p.y << ": drawn once";
    EXPECT_EQ(QuadsAt(list, {415.0f, 915.0f}).quads, 2) << "the panel and the dot on it";
    EXPECT_EQ(QuadsAt(list, {95.0f, 915.0f}).quads, 2) << "the fader and the dot across the edge";
    // Translucent panels hide nothing.
    list.Clear();
    list.AddRect(screen, {0.0f, 0.0f, 0.0f, 0.4f});
    list.AddRect(panel, {0.1f, 0.1f, 0.2f, 0.9f});
    EXPECT_EQ(QuadsAt(list, {540.0f, 1000.0f}).quads, 2);
}

// Flat quads of full opacity are drawn apart from translucent ones, without blending: what
// they cover is replaced. Shaded edges and glyphs always blend.
TEST(UiDrawList, OnlyFlatQuadsOfFullOpacityAreDrawnOpaque) {
    struct Case {
        const char* name;
        glm::vec4 color;
        float opacity;  // pushed around the rectangle
        bool opaque;    // whether its flat inside is
    };
    const Case cases[] = {
        {"opaque", kWhite, 1.0f, true},
        {"translucent colour", {1.0f, 1.0f, 1.0f, 0.99f}, 1.0f, false},
        {"faded by a group", kWhite, 0.99f, false},
        {"just short of 1 in eight bits", {1.0f, 1.0f, 1.0f, 0.998f}, 1.0f, false},
    };
    for (const Case& c : cases) {
        UiDrawList list;
        list.PushOpacity(c.opacity);
        list.AddRect({{0.0f, 0.0f}, {200.0f, 100.0f}}, c.color, 12.0f);
        list.PopOpacity();
        int flat = 0;
        for (const UiDrawList::Segment& s : list.segments()) {
            flat += s.program == GpuProgram::UiFlat ? 1 : 0;
            EXPECT_EQ(s.opaque, s.program == GpuProgram::UiFlat && c.opaque) << c.name;
        }
        EXPECT_EQ(flat, 1) << c.name;
    }
    // An opaque and a translucent flat quad side by side: two draws, one of each.
    UiDrawList list;
    list.AddRect({{0.0f, 0.0f}, {100.0f, 100.0f}}, kWhite);
    list.AddRect({{200.0f, 0.0f}, {300.0f, 100.0f}}, {1.0f, 1.0f, 1.0f, 0.5f});
    int opaque = 0, translucent = 0;
    for (const UiDrawList::Segment& s : list.segments())
        if (s.program == GpuProgram::UiFlat) (s.opaque ? opaque : translucent)++;
    EXPECT_EQ(opaque, 1);
    EXPECT_EQ(translucent, 1);
}

// However quads are grouped into draws, quads that overlap are drawn in the order they were
// added, and quads of one kind that overlap nothing in between share a draw.
TEST(UiDrawList, DrawsKeepThePaintersOrderOfOverlappingQuads) {
    UiDrawList list;
    std::uint32_t seed = 12345u;
    const auto next = [&](float range) {
        seed = seed * 1664525u + 1013904223u;
        return range * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 200; ++i) {
        const glm::vec2 at{next(1000.0f), next(1800.0f)};
        const DrawRect r{at, at + glm::vec2(20.0f + next(300.0f), 20.0f + next(200.0f))};
        const glm::vec4 color{1.0f, 1.0f, 1.0f, 0.5f};  // translucent: nothing is hidden
        if (i % 3 == 0)
            list.AddOutline(r, color, next(30.0f), 2.0f + next(10.0f));
        else if (i % 5 == 1)  // opaque, too small to hide anything
            list.AddRect({at, at + glm::vec2(20.0f + next(100.0f))}, kWhite, next(10.0f));
        else
            list.AddRect(r, color, next(40.0f));
    }
    // Vertices are added in painter's order, so a quad's first vertex tells its place.
    std::vector<std::pair<DrawRect, std::uint32_t>> drawn;
    for (std::size_t i = 0; i < list.indices().size(); i += 6) {
        const std::uint32_t first = list.indices()[i];
        drawn.push_back(
            {{list.vertices()[first].position, list.vertices()[first + 2].position}, first});
    }
    int inverted = 0;
    for (std::size_t a = 0; a < drawn.size(); ++a)
        for (std::size_t b = a + 1; b < drawn.size(); ++b) {
            const DrawRect& ra = drawn[a].first;
            const DrawRect& rb = drawn[b].first;
            const bool overlap = ra.min.x < rb.max.x && rb.min.x < ra.max.x &&
                                 ra.min.y < rb.max.y && rb.min.y < ra.max.y;
            inverted += overlap && drawn[a].second > drawn[b].second ? 1 : 0;
        }
    EXPECT_EQ(inverted, 0);
    std::uint32_t total = 0;
    for (const UiDrawList::Segment& s : list.segments()) {
        EXPECT_EQ(s.firstIndex, total);
        total += s.indexCount;
    }
    EXPECT_EQ(total, list.indices().size());

    // Shapes side by side, none over another: one draw per kind.
    list.Clear();
    for (int i = 0; i < 10; ++i) {
        const float x = 100.0f * static_cast<float>(i);
        list.AddRect({{x, 0.0f}, {x + 90.0f, 90.0f}}, kWhite, 20.0f);
        list.AddOutline({{x, 100.0f}, {x + 90.0f, 190.0f}}, kWhite, 45.0f, 4.0f);
    }
    EXPECT_EQ(list.segments().size(), 2u);
}

TEST(UiDrawList, OpacityNestsLikeCanvasGroups) {
    UiDrawList list;
    const DrawRect r{{0.0f, 0.0f}, {10.0f, 10.0f}};
    list.PushOpacity(0.5f);
    list.AddRect(r, {1.0f, 1.0f, 1.0f, 0.8f});
    list.PushOpacity(0.5f);
    list.AddRect(r, kWhite);
    list.PopOpacity();
    list.AddRect(r, kWhite);
    list.PopOpacity();
    list.AddRect(r, kWhite);
    list.PopOpacity();  // unbalanced pops change nothing
    list.AddRect(r, kWhite);
    ASSERT_EQ(list.vertices().size(), 20u);
    const float alphas[] = {0.4f, 0.25f, 0.5f, 1.0f, 1.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(UnpackColor(list.vertices()[4 * i].color).a, alphas[i], 1.0f / 255.0f) << i;
    // Fully transparent groups add nothing.
    list.PushOpacity(0.0f);
    list.AddRect(r, kWhite);
    EXPECT_EQ(list.vertices().size(), 20u);
}

TEST(UiDrawList, ClearEmptiesEverything) {
    UiDrawList list;
    list.PushOpacity(0.5f);
    list.AddRect({{0.0f, 0.0f}, {10.0f, 10.0f}}, kWhite);
    list.Clear();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.vertices().empty());
    EXPECT_TRUE(list.segments().empty());
    EXPECT_EQ(list.opacity(), 1.0f);
}

class UiTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        font_ = SdfFont::Load(std::string(TP_SOURCE_CONTENT_DIR) + "/fonts/DejaVuSans.ttf", error)
                    .release();
        ASSERT_NE(font_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    static SdfFont* font_;
};
SdfFont* UiTextTest::font_ = nullptr;

TEST_F(UiTextTest, TextIsOneGlyphQuadPerVisibleCharacterAlongThePen) {
    UiDrawList list;
    const float advance = list.AddText(*font_, "Level 1", {100.0f, 50.0f}, 32.0f, kWhite);
    EXPECT_NEAR(advance, font_->Measure("Level 1", 32.0f), 1e-3f);
    ASSERT_EQ(list.vertices().size(), 6u * 4u);  // the blank has no quad
    const float scale = 32.0f / SdfFont::kBaseSize;
    const SdfFont::Glyph& L = font_->Find(U'L');
    const UiVertex& first = list.vertices()[0];
    EXPECT_NEAR(first.position.x, 100.0f + L.offset.x * scale, 1e-4f);
    EXPECT_NEAR(first.position.y, 50.0f + L.offset.y * scale, 1e-4f);
    EXPECT_EQ(first.uv, L.uvMin);
    EXPECT_EQ(list.vertices()[2].uv, L.uvMax);
    // Pens move left to right.
    for (std::size_t q = 1; q < 6; ++q)
        EXPECT_GT(list.vertices()[4 * q].position.x, list.vertices()[4 * (q - 1)].position.x);
    ASSERT_EQ(list.segments().size(), 1u);
    EXPECT_EQ(list.segments()[0].program, GpuProgram::UiGlyph);
    EXPECT_EQ(list.segments()[0].font, font_);
}

// Glyphs draw apart from shapes, one draw per font; text beside shapes joins the runs before
// it, text over a shape comes after it.
TEST_F(UiTextTest, GlyphsOfOneFontShareADrawUnlessAShapeComesBetween) {
    UiDrawList list;
    list.AddRect({{0.0f, 0.0f}, {40.0f, 40.0f}}, kWhite, 20.0f);
    list.AddText(*font_, "50%", {100.0f, 20.0f}, 24.0f, kWhite);
    list.AddRect({{0.0f, 100.0f}, {40.0f, 140.0f}}, kWhite, 20.0f);
    list.AddText(*font_, "ok", {100.0f, 120.0f}, 24.0f, kWhite);
    ASSERT_EQ(list.segments().size(), 2u);
    EXPECT_EQ(list.segments()[0].program, GpuProgram::UiShape);
    EXPECT_EQ(list.segments()[1].program, GpuProgram::UiGlyph);
    EXPECT_EQ(list.segments()[1].font, font_);

    std::string error;
    auto other = SdfFont::Load(std::string(TP_SOURCE_CONTENT_DIR) + "/fonts/DejaVuSans.ttf", error);
    ASSERT_NE(other, nullptr);
    list.AddText(*other, "x", {300.0f, 0.0f}, 24.0f, kWhite);
    list.AddRect({{95.0f, 110.0f}, {200.0f, 150.0f}}, kWhite, 20.0f);  // over "ok"
    list.AddText(*font_, "y", {120.0f, 120.0f}, 24.0f, kWhite);        // over that
    ASSERT_EQ(list.segments().size(), 5u);
    EXPECT_EQ(list.segments()[2].font, other.get());
    EXPECT_EQ(list.segments()[3].program, GpuProgram::UiShape);
    EXPECT_EQ(list.segments()[4].font, font_);
}

}  // namespace
}  // namespace tp
