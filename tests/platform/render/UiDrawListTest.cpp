/*
 * Fills draw lists with rectangles, outlines and text and checks the vertices, indices and
 * segments that come out. Each quad takes four vertices and six indices, so vertex 4 * q is the
 * first corner of quad q throughout. Segments split the index buffer into runs that share a font,
 * and the opacity stack scales the alpha of what is added while it is in force. The text tests
 * share one font that is loaded once for their suite.
 */
#include "platform/render/UiDrawList.h"

#include <gtest/gtest.h>

#include "platform/render/SdfFont.h"

namespace tp {
namespace {

const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

TEST(UiDrawList, ARectIsOneQuadWithItsShapeAroundItsCentre) {
    UiDrawList list;
    list.AddRect({{10.0f, 20.0f}, {110.0f, 60.0f}}, {1.0f, 0.5f, 0.0f, 1.0f}, 12.0f);
    ASSERT_EQ(list.vertices().size(), 4u);
    ASSERT_EQ(list.indices().size(), 6u);
    const glm::vec2 corners[4] = {{10, 20}, {110, 20}, {110, 60}, {10, 60}};
    for (int i = 0; i < 4; ++i) {
        const UiVertex& v = list.vertices()[i];
        EXPECT_EQ(v.position, corners[i]);
        // The local position is measured from the centre (60, 40), so the first corner (10, 20)
        // gives (-50, -20).
        EXPECT_EQ(v.local, corners[i] - glm::vec2(60.0f, 40.0f));
        EXPECT_EQ(v.halfSize, glm::vec2(50.0f, 20.0f));
        EXPECT_EQ(v.radius, 12.0f);
        EXPECT_EQ(v.kind, 0.0f);
        EXPECT_EQ(v.color, PackColor({1.0f, 0.5f, 0.0f, 1.0f}));
    }
    ASSERT_EQ(list.segments().size(), 1u);
    EXPECT_EQ(list.segments()[0].font, nullptr);
    EXPECT_EQ(list.segments()[0].indexCount, 6u);
}

TEST(UiDrawList, CornerRadiusIsAtMostHalfTheShorterSide) {
    UiDrawList list;
    list.AddRect({{0.0f, 0.0f}, {100.0f, 30.0f}}, kWhite, 50.0f);
    // Half of the shorter side, 30, is 15, which replaces the requested 50.
    EXPECT_EQ(list.vertices()[0].radius, 15.0f);
    list.AddRect({{0.0f, 0.0f}, {100.0f, 30.0f}}, kWhite, -3.0f);
    // Vertex 4 starts the second rect; its negative radius becomes 0, a square corner.
    EXPECT_EQ(list.vertices()[4].radius, 0.0f);
}

TEST(UiDrawList, AClippedRectKeepsTheShapeOfTheWholeRect) {
    UiDrawList list;
    // A bar 200 px long filled to 30 %.
    const DrawRect bar{{0.0f, 0.0f}, {200.0f, 20.0f}};
    list.AddRect(bar, kWhite, 10.0f, {{0.0f, 0.0f}, {60.0f, 20.0f}});
    ASSERT_EQ(list.vertices().size(), 4u);
    EXPECT_EQ(list.vertices()[1].position, glm::vec2(60.0f, 0.0f));
    // The clip moves the right edge from 200 to 60, but local still counts from the centre of the
    // whole bar: 60 - 100 = -40 and 0 - 10 = -10. With the half size also unchanged, the rounded
    // ends stay those of the full bar.
    EXPECT_EQ(list.vertices()[1].local, glm::vec2(-40.0f, -10.0f));
    EXPECT_EQ(list.vertices()[1].halfSize, glm::vec2(100.0f, 10.0f));
    // Filled to nothing, or clipped away: nothing to draw.
    list.AddRect(bar, kWhite, 10.0f, {{0.0f, 0.0f}, {0.0f, 20.0f}});
    list.AddRect(bar, kWhite, 10.0f, {{300.0f, 0.0f}, {400.0f, 20.0f}});
    EXPECT_EQ(list.vertices().size(), 4u);
}

TEST(UiDrawList, AnOutlineCarriesItsBandWidthAndKeepsToItsClip) {
    UiDrawList list;
    const DrawRect frame{{0.0f, 0.0f}, {200.0f, 100.0f}};
    // Clipped to the left quarter: the bottom and top strips are cut, the right one is gone.
    list.AddOutline(frame, kWhite, 10.0f, 4.0f, {{0.0f, 0.0f}, {50.0f, 100.0f}});
    // Three of the four strips are left, with four vertices each.
    ASSERT_EQ(list.vertices().size(), 12u);
    for (std::size_t q = 0; q < 3; ++q) {
        const UiVertex& v = list.vertices()[4 * q];
        // An outline has no glyph to look up, so uv.x holds its band width.
        EXPECT_EQ(v.uv, glm::vec2(4.0f, 0.0f));
        EXPECT_EQ(v.radius, 10.0f);
        EXPECT_EQ(v.halfSize, glm::vec2(100.0f, 50.0f));
        // Vertex 2 is the corner opposite vertex 0, so its x is the right edge of the strip, which
        // may not pass the clip at 50.
        EXPECT_LE(list.vertices()[4 * q + 2].position.x, 50.0f);
    }
    EXPECT_EQ(list.segments()[0].indexCount, 18u);
    // No width: nothing; a transparent one: nothing.
    list.AddOutline(frame, kWhite, 10.0f, 0.0f);
    list.AddOutline(frame, {1.0f, 1.0f, 1.0f, 0.0f}, 10.0f, 4.0f);
    EXPECT_EQ(list.vertices().size(), 12u);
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
    // In order: 0.5 * 0.8 = 0.4, then 0.5 * 0.5 = 0.25 in the nested group, 0.5 after one pop, and
    // 1 after the second pop and again after the surplus one.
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
    // Left on the stack on purpose: Clear must reset the opacity to 1 as well as drop the
    // geometry.
    list.PushOpacity(0.5f);
    list.AddRect({{0.0f, 0.0f}, {10.0f, 10.0f}}, kWhite);
    list.Clear();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.vertices().empty());
    EXPECT_TRUE(list.segments().empty());
    EXPECT_EQ(list.opacity(), 1.0f);
}

// The suite owns the font through a raw static pointer: setup releases it from its smart pointer
// and teardown deletes it, so tests must not keep it or free it.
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
    // Glyph offsets are stored for a font of kBaseSize, so they are scaled to the drawn size of
    // 32.
    const float scale = 32.0f / SdfFont::kBaseSize;
    const SdfFont::Glyph& L = font_->Find(U'L');
    const UiVertex& first = list.vertices()[0];
    EXPECT_EQ(first.kind, 1.0f);
    EXPECT_NEAR(first.position.x, 100.0f + L.offset.x * scale, 1e-4f);
    EXPECT_NEAR(first.position.y, 50.0f + L.offset.y * scale, 1e-4f);
    EXPECT_EQ(first.uv, L.uvMin);
    EXPECT_EQ(list.vertices()[2].uv, L.uvMax);
    // Pens move left to right.
    for (std::size_t q = 1; q < 6; ++q)
        EXPECT_GT(list.vertices()[4 * q].position.x, list.vertices()[4 * (q - 1)].position.x);
    ASSERT_EQ(list.segments().size(), 1u);
    EXPECT_EQ(list.segments()[0].font, font_);
}

TEST_F(UiTextTest, ShapesAndTextOfOneFontShareOneDraw) {
    UiDrawList list;
    list.AddRect({{0.0f, 0.0f}, {200.0f, 60.0f}}, {0.0f, 0.0f, 0.0f, 0.5f}, 20.0f);
    list.AddText(*font_, "50%", {10.0f, 20.0f}, 24.0f, kWhite);
    list.AddRect({{0.0f, 0.0f}, {20.0f, 20.0f}}, kWhite, 10.0f);
    list.AddText(*font_, "ok", {10.0f, 40.0f}, 24.0f, kWhite);
    // The first rect opens a segment without a font, the text then gives it one, and later shapes
    // and text of that font join it.
    ASSERT_EQ(list.segments().size(), 1u);
    EXPECT_EQ(list.segments()[0].indexCount, list.indices().size());

    std::string error;
    // The same file loaded again is a different font object, and segments are told apart by the
    // object, not by its content.
    auto other = SdfFont::Load(std::string(TP_SOURCE_CONTENT_DIR) + "/fonts/DejaVuSans.ttf", error);
    ASSERT_NE(other, nullptr);
    list.AddText(*other, "x", {0.0f, 0.0f}, 24.0f, kWhite);
    list.AddRect({{0.0f, 0.0f}, {20.0f, 20.0f}}, kWhite);
    list.AddText(*font_, "y", {0.0f, 0.0f}, 24.0f, kWhite);
    // The rect joins the segment of the second font. Going back to the first font opens a third
    // segment instead of extending the first, which keeps the drawing order.
    ASSERT_EQ(list.segments().size(), 3u);
    EXPECT_EQ(list.segments()[1].font, other.get());
    EXPECT_EQ(list.segments()[2].font, font_);
    std::uint32_t total = 0;
    for (const auto& s : list.segments()) {
        // Segments follow each other without gap or overlap, and together they cover the whole
        // index buffer.
        EXPECT_EQ(s.firstIndex, total);
        total += s.indexCount;
    }
    EXPECT_EQ(total, list.indices().size());
}

}  // namespace
}  // namespace tp
