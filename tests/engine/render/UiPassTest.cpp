/*
 * Checks the draw list a UiPass builds from a scene of canvases, images, text and canvas groups.
 * The fixture keeps one engine, canvas, pass and list; a test adds widgets, calls Pass() and reads
 * back the shapes, segments or indices, with no image rendered. Changes to the scene show up only
 * after another Pass(), which refills the same list. Expected positions are half the unit values
 * the widgets are given, and colours are compared in their packed form.
 */
#include "engine/render/UiPass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/SdfFont.h"
#include "engine/render/UiDrawList.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};

// One canvas of 1080 x 1920 units on a 540 x 960 screen: half a pixel per unit.
class UiPassTest : public ::testing::Test {
protected:
    // Only the screen size is set here; the 1080 x 1920 units are the Canvas's own defaults. The
    // pixel numbers throughout the tests depend on both.
    void SetUp() override {
        GameObject& root = engine.CreateGameObject("canvas");
        root.AddComponent<RectTransform>();
        canvas = &root.AddComponent<Canvas>();
        canvas->screenSize = {540.0f, 960.0f};
    }
    // A widget `size` units big whose lower-left corner is `at` units from the parent's.
    GameObject& Widget(const char* name, glm::vec2 at, glm::vec2 size,
                       Transform* parent = nullptr) {
        GameObject& o = engine.CreateGameObject(name, parent ? parent : &canvas->transform());
        auto& rt = o.AddComponent<RectTransform>();
        // With both anchors and the pivot on the parent's lower-left corner, sizeDelta is the
        // plain size and anchoredPosition the plain offset. At {100, 200} with size {400, 120}, a
        // widget directly in the canvas spans units 100 to 500 by 200 to 320, which is pixels 50
        // to 250 by 100 to 160.
        rt.anchorMin = rt.anchorMax = rt.pivot = glm::vec2(0.0f);
        rt.anchoredPosition = at;
        rt.sizeDelta = size;
        return o;
    }
    Image& Picture(const char* name, glm::vec2 at, glm::vec2 size, glm::vec4 color,
                   Transform* parent = nullptr) {
        auto& image = Widget(name, at, size, parent).AddComponent<Image>();
        image.color = color;
        return image;
    }
    // Clears first, so the list holds the result of one pass. The reference is to the fixture's
    // own list: copy the shapes if they must outlive the next call.
    const UiDrawList& Pass() {
        list.Clear();
        pass.Add(engine, list);
        return list;
    }
    // The colour of every shape, in the order added.
    std::vector<std::uint32_t> QuadColors() const {
        std::vector<std::uint32_t> out;
        for (const UiDrawList::Shape& s : list.shapes()) out.push_back(s.color);
        return out;
    }
    static std::shared_ptr<const Font> LoadFont(const char* file) {
        ContentErrors errors;
        // A failed load is recorded with EXPECT, because ASSERT cannot be used in a function that
        // returns a value. The caller then gets null and has to stop by itself if it goes on to
        // use the font.
        auto font = Font::Load(std::string(TP_FIXTURES_DIR) + "/fonts/" + file, file, errors);
        EXPECT_NE(font, nullptr) << errors.ToString();
        return font;
    }

    Engine engine;
    // Not owned: points to the component SetUp adds to an object of `engine`.
    Canvas* canvas = nullptr;
    // Lives through the whole test, so a drawing font made in one pass is found again in the next.
    UiPass pass;
    UiDrawList list;
};

TEST_F(UiPassTest, AnImageIsItsScreenRectangleWithTheCornerRadiusInPixels) {
    Image& image = Picture("panel", {100.0f, 200.0f}, {400.0f, 120.0f}, {0.2f, 0.4f, 0.6f, 1.0f});
    image.shape = ImageShape::RoundedRectangle;
    image.cornerRadius = 40.0f;
    Pass();
    ASSERT_EQ(list.shapes().size(), 1u);
    const UiDrawList::Shape* v = list.shapes().data();
    EXPECT_EQ(v[0].at.min, glm::vec2(50.0f, 100.0f));
    // The far corner is (100 + 400, 200 + 120) units, halved to (250, 160) pixels.
    EXPECT_EQ(v[0].at.max, glm::vec2(250.0f, 160.0f));
    EXPECT_EQ(v[0].rect.size(), glm::vec2(200.0f, 60.0f));
    EXPECT_EQ(v[0].radius, 20.0f);
    EXPECT_EQ(v[0].band, 0.0f) << "a filled shape has no band";
    EXPECT_EQ(v[0].color, PackColor({0.2f, 0.4f, 0.6f, 1.0f}));

    // A sharp rectangle ignores the radius; a scaled parent scales rectangle and radius.
    image.shape = ImageShape::Rectangle;
    Pass();
    EXPECT_EQ(list.shapes()[0].radius, 0.0f);
    image.shape = ImageShape::RoundedRectangle;
    // The scale is set on the image's own transform. The 200 x 60 pixel rectangle shrinks to 100 x
    // 30 from its lower-left corner, ending at (150, 130), and the radius becomes 40 * 0.5 * 0.5 =
    // 10.
    image.transform().localScale = glm::vec3(0.5f, 0.5f, 1.0f);
    Pass();
    EXPECT_EQ(list.shapes()[0].at.min, glm::vec2(50.0f, 100.0f))
        << "scaled about its pivot, the corner";
    EXPECT_EQ(list.shapes()[0].at.max, glm::vec2(150.0f, 130.0f));
    EXPECT_EQ(list.shapes()[0].radius, 10.0f);
}

TEST_F(UiPassTest, ParentsComeBeforeChildrenAndSiblingsInOrder) {
    Image& parent = Picture("parent", {0.0f, 0.0f}, {600.0f, 600.0f}, kRed);
    Picture("child", {10.0f, 10.0f}, {100.0f, 100.0f}, kGreen, &parent.transform());
    Picture("sibling", {700.0f, 0.0f}, {100.0f, 100.0f}, kBlue);
    Pass();
    // Depth first: the child comes before its parent's sibling. Going level by level would give
    // red, blue, green.
    EXPECT_EQ(QuadColors(),
              (std::vector<std::uint32_t>{PackColor(kRed), PackColor(kGreen), PackColor(kBlue)}));
}

TEST_F(UiPassTest, InactiveObjectsDisabledWidgetsAndHiddenCanvasesAddNothing) {
    Image& panel = Picture("panel", {0.0f, 0.0f}, {600.0f, 600.0f}, kRed);
    Picture("inside", {10.0f, 10.0f}, {100.0f, 100.0f}, kGreen, &panel.transform());
    Image& other = Picture("other", {700.0f, 0.0f}, {100.0f, 100.0f}, kBlue);

    panel.gameObject().SetActive(false);
    Pass();
    EXPECT_EQ(QuadColors(), std::vector<std::uint32_t>{PackColor(kBlue)})
        << "the panel and all inside it are gone";

    panel.gameObject().SetActive(true);
    panel.SetEnabled(false);
    Pass();
    EXPECT_EQ(QuadColors(), (std::vector<std::uint32_t>{PackColor(kGreen), PackColor(kBlue)}))
        << "a disabled image hides only itself";

    // With `other` off and the panel drawable again, the panel and its child would add two shapes,
    // so an empty list below can only be due to the canvas.
    other.gameObject().SetActive(false);
    panel.SetEnabled(true);
    canvas->SetEnabled(false);
    EXPECT_TRUE(Pass().empty());
    canvas->SetEnabled(true);
    canvas->gameObject().SetActive(false);
    EXPECT_TRUE(Pass().empty());
}

// The pass draws the canvases the engine lists, without searching the scene, in scene order
// as they come, go and move; a canvas inside another is drawn once, with it.
TEST_F(UiPassTest, CanvasesDrawInSceneOrderAsTheyComeGoAndMove) {
    Picture("first", {0.0f, 0.0f}, {100.0f, 100.0f}, kRed);
    GameObject& otherRoot = engine.CreateGameObject("other canvas");
    otherRoot.AddComponent<RectTransform>();
    Canvas& other = otherRoot.AddComponent<Canvas>();
    other.screenSize = {540.0f, 960.0f};
    Picture("second", {0.0f, 0.0f}, {100.0f, 100.0f}, kGreen, &otherRoot.transform());
    EXPECT_EQ(engine.canvases().size(), 2u);
    Pass();
    EXPECT_EQ(QuadColors(), (std::vector<std::uint32_t>{PackColor(kRed), PackColor(kGreen)}));

    // Moved under a root that comes after the other canvas: drawn after it.
    GameObject& later = engine.CreateGameObject("later");
    canvas->transform().SetParent(&later.transform());
    Pass();
    EXPECT_EQ(QuadColors(), (std::vector<std::uint32_t>{PackColor(kGreen), PackColor(kRed)}));

    // Disabled or on an inactive object: not listed, not drawn; back again when re-enabled.
    other.SetEnabled(false);
    // Checked before another pass runs: the engine's list follows the enabled state by itself, not
    // through drawing.
    EXPECT_EQ(engine.canvases().size(), 1u);
    EXPECT_EQ(Pass().shapes().size(), 1u);
    other.SetEnabled(true);
    later.SetActive(false);
    Pass();
    EXPECT_EQ(QuadColors(), std::vector<std::uint32_t>{PackColor(kGreen)});
    later.SetActive(true);

    // A canvas inside another one: drawn with it, once.
    Image& inner = Picture("inner", {200.0f, 0.0f}, {100.0f, 100.0f}, kBlue);
    // Makes the image's object a canvas in its own right. If it were also drawn as a top-level
    // canvas, blue would appear twice.
    inner.gameObject().AddComponent<Canvas>();
    Pass();
    EXPECT_EQ(QuadColors(),
              (std::vector<std::uint32_t>{PackColor(kGreen), PackColor(kRed), PackColor(kBlue)}));
    // Takes the "second" image along, so green disappears. `other` must not be used after this.
    engine.DestroyImmediate(otherRoot);
    Pass();
    EXPECT_EQ(QuadColors(), (std::vector<std::uint32_t>{PackColor(kRed), PackColor(kBlue)}));
}

TEST_F(UiPassTest, WidgetsOutsideACanvasAreNotDrawn) {
    GameObject& loose = engine.CreateGameObject("loose");
    // Given a real size, so the empty list comes from the missing canvas and not from an empty
    // rectangle.
    loose.AddComponent<RectTransform>().sizeDelta = {100.0f, 100.0f};
    loose.AddComponent<Image>();
    EXPECT_TRUE(Pass().empty());
}

TEST_F(UiPassTest, CanvasGroupsMultiplyTheAlphaOfTheirSubtree) {
    Image& panel = Picture("panel", {0.0f, 0.0f}, {600.0f, 600.0f}, {1.0f, 1.0f, 1.0f, 0.8f});
    auto& group = panel.gameObject().AddComponent<CanvasGroup>();
    group.alpha = 0.5f;
    Image& inner = Picture("inner", {10.0f, 10.0f}, {100.0f, 100.0f}, kGreen, &panel.transform());
    inner.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    Picture("after", {700.0f, 0.0f}, {100.0f, 100.0f}, kBlue);
    Pass();
    ASSERT_EQ(list.shapes().size(), 3u);
    // The image's own alpha times each group from it upwards: 0.8 * 0.5 = 0.4 for the panel, 1 *
    // 0.5 * 0.5 = 0.25 for the inner image, and 1 for the image outside both groups.
    const float expected[] = {0.4f, 0.25f, 1.0f};
    for (int q = 0; q < 3; ++q)
        EXPECT_NEAR(UnpackColor(list.shapes()[q].color).a, expected[q], 1.0f / 255.0f)
            << "shape " << q;

    // A disabled group does not fade; a transparent one hides its whole subtree.
    group.SetEnabled(false);
    Pass();
    EXPECT_NEAR(UnpackColor(list.shapes()[0].color).a, 0.8f, 1.0f / 255.0f);
    group.SetEnabled(true);
    // Shapes with zero alpha are left out of the list altogether, not added as invisible ones.
    group.alpha = 0.0f;
    Pass();
    EXPECT_EQ(QuadColors(), std::vector<std::uint32_t>{PackColor(kBlue)});
}

TEST_F(UiPassTest, ACanvasAloneTakesTheGroupsAboveIt) {
    Picture("panel", {0.0f, 0.0f}, {600.0f, 600.0f}, kRed);
    GameObject& holder = engine.CreateGameObject("holder");
    holder.AddComponent<CanvasGroup>().alpha = 0.5f;
    canvas->transform().SetParent(&holder.transform());
    // Draws the one canvas directly instead of through the engine, so the pass has to find the
    // group on "holder" by looking above the canvas it was given.
    pass.Add(*canvas, list);
    ASSERT_EQ(list.shapes().size(), 1u);
    EXPECT_NEAR(UnpackColor(list.shapes()[0].color).a, 0.5f, 1.0f / 255.0f);
    EXPECT_EQ(list.opacity(), 1.0f) << "the pass leaves the opacity as it found it";
}

TEST_F(UiPassTest, AFilledImageIsCutToItsFillButKeepsTheWholeShape) {
    Image& bar = Picture("bar", {100.0f, 100.0f}, {800.0f, 40.0f}, kRed);
    bar.shape = ImageShape::RoundedRectangle;
    bar.cornerRadius = 20.0f;
    bar.fillMethod = ImageFill::Horizontal;
    // A quarter of 800 units is 200, or 100 pixels, so `at` runs from x = 50 to 150. `rect` still
    // spans 50 to 450, the whole bar, so the shape is not squeezed into the filled part.
    bar.fillAmount = 0.25f;
    Pass();
    ASSERT_EQ(list.shapes().size(), 1u);
    EXPECT_EQ(list.shapes()[0].at.min, glm::vec2(50.0f, 50.0f));
    EXPECT_EQ(list.shapes()[0].at.max, glm::vec2(150.0f, 70.0f));
    EXPECT_EQ(list.shapes()[0].rect.min, glm::vec2(50.0f, 50.0f));
    EXPECT_EQ(list.shapes()[0].rect.max, glm::vec2(450.0f, 70.0f));
    bar.fillAmount = 0.0f;
    EXPECT_TRUE(Pass().empty());
}

TEST_F(UiPassTest, AnOutlinedImageDrawsOnlyABandAlongItsEdge) {
    // A frame around the whole canvas, 14 units wide: only strips along the edges are drawn,
    // and only the corners and the band's anti-aliased edges are shaded.
    Image& frame = Picture("frame", {0.0f, 0.0f}, {1080.0f, 1920.0f}, kRed);
    frame.shape = ImageShape::RoundedRectangle;
    frame.cornerRadius = 56.0f;
    frame.outlineWidth = 14.0f;
    Pass();
    ASSERT_EQ(list.shapes().size(), 1u);
    EXPECT_EQ(list.shapes()[0].kind, UiDrawList::Shape::Kind::Outline);
    EXPECT_EQ(list.shapes()[0].band, 7.0f) << "the band's width in pixels";
    EXPECT_EQ(list.shapes()[0].radius, 28.0f);
    const DrawRect screen{{0.0f, 0.0f}, {540.0f, 960.0f}};
    // Filling the whole screen would cover 518400 pixels. The band alone is about 540 * 960 - 526
    // * 946 = 20804, or 4 percent, which fits under the 5 percent allowed for flat quads; the
    // costlier shape program gets 2.
    EXPECT_LT(list.CoveredPixels(GpuProgram::UiShape, screen), 0.02 * 540.0 * 960.0);
    EXPECT_LT(list.CoveredPixels(GpuProgram::UiFlat, screen), 0.05 * 540.0 * 960.0);
    // Every pixel of the band is in a quad; the middle of the screen is in none.
    const auto covered = [&](glm::vec2 p) {
        for (std::size_t i = 0; i < list.indices().size(); i += 6) {
            const glm::vec2 lo = list.vertices()[list.indices()[i]].position;
            const glm::vec2 hi = list.vertices()[list.indices()[i + 2]].position;
            if (p.x >= lo.x && p.y >= lo.y && p.x <= hi.x && p.y <= hi.y) return true;
        }
        return false;
    };
    // The first two points are 3 pixels from an edge, in the straight runs of the 7 pixel band.
    // The others are in the 28 pixel corner squares, which are covered whole: (20, 940) is some 11
    // pixels from its corner's centre, inside the hole, yet still in a quad.
    for (const glm::vec2 p :
         {glm::vec2(3.0f, 480.0f), glm::vec2(270.0f, 957.0f), glm::vec2(537.0f, 3.0f),
          glm::vec2(8.0f, 8.0f), glm::vec2(20.0f, 940.0f)})
        EXPECT_TRUE(covered(p)) << p.x << "," << p.y;
    EXPECT_FALSE(covered({270.0f, 480.0f}));

    // A ring: a circle whose band is narrower than its radius.
    Image& ring = Picture("ring", {0.0f, 0.0f}, {64.0f, 64.0f}, kGreen);
    // Hidden so that the ring is the only shape, at index 0.
    frame.gameObject().SetActive(false);
    ring.shape = ImageShape::RoundedRectangle;
    // Half of the 64 unit side, which makes the rounded rectangle a circle: 16 pixels of radius on
    // a 32 pixel square.
    ring.cornerRadius = 32.0f;
    ring.outlineWidth = 6.0f;
    Pass();
    ASSERT_EQ(list.shapes().size(), 1u);
    EXPECT_EQ(list.shapes()[0].band, 3.0f);
    EXPECT_EQ(list.shapes()[0].radius, 16.0f);
    // An outline as wide as half the shape fills it.
    ring.outlineWidth = 40.0f;
    Pass();
    ASSERT_EQ(list.shapes().size(), 1u);
    EXPECT_EQ(list.shapes()[0].kind, UiDrawList::Shape::Kind::Rect);
}

TEST_F(UiPassTest, TextLinesLandWhereTheLayoutPutsThemAtTheLayoutsSize) {
    auto font = LoadFont("DejaVuSans.ttf");
    ASSERT_NE(font, nullptr);
    GameObject& label = Widget("label", {100.0f, 1000.0f}, {800.0f, 300.0f});
    auto& text = label.AddComponent<Text>();
    text.font = font;
    text.fontSize = 64.0f;
    text.color = kRed;
    text.text = "Level 12\nTap here";
    const auto& rt = *label.GetComponent<RectTransform>();
    for (const TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        text.align = align;
        Pass();
        const SdfFont* sdf = pass.DrawingFont(font);
        ASSERT_NE(sdf, nullptr);
        // Both lines share one program and one font, so they fit in a single segment.
        ASSERT_EQ(list.segments().size(), 1u);
        EXPECT_EQ(list.segments()[0].program, GpuProgram::UiGlyph);
        EXPECT_EQ(list.segments()[0].font, sdf);
        const TextLayout& layout = text.Layout();
        ASSERT_EQ(layout.lines.size(), 2u);
        // Glyph quads of both lines, blanks excluded: "Level12" and "Taphere".
        ASSERT_EQ(list.shapes().size(), 14u);
        // The layout sizes text by the em, the drawing font by ascent plus descent. The em is 0.5
        // * 64 = 32 pixels here, and multiplying by the font's height per em converts it.
        const float pixelSize = 0.5f * 64.0f * (font->Ascent(1.0f) + font->Descent(1.0f));
        const float scale = pixelSize / SdfFont::kBaseSize;
        const char* const lines[] = {"Level 12", "Tap here"};
        for (std::size_t i = 0; i < 2; ++i) {
            // Seven glyphs per line, so shapes 0 and 7 are the "L" and the "T" that open the
            // lines.
            const UiDrawList::Shape& first = list.shapes()[7 * i];
            const SdfFont::Glyph& g = sdf->Find(static_cast<unsigned char>(lines[i][0]));
            // Undoes the glyph's own offset from the pen, scaled from the baked size, to recover
            // where the line starts on its baseline.
            const glm::vec2 pen = first.at.min - g.offset * scale;
            // Y points up, so the baseline is the line's top minus the ascent.
            const glm::vec2 baseline =
                rt.LocalToScreen(text.LineTopLeft(i) - glm::vec2(0.0f, layout.ascent));
            EXPECT_NEAR(pen.x, baseline.x, 1e-3f) << lines[i];
            EXPECT_NEAR(pen.y, baseline.y, 1e-3f) << lines[i];
            // What is drawn is as wide as what was laid out (0.5 px per unit).
            EXPECT_NEAR(sdf->Measure(lines[i], pixelSize), 0.5f * layout.lines[i].width, 0.25f)
                << lines[i];
        }
        EXPECT_EQ(list.shapes()[0].color, PackColor(kRed));
    }
}

TEST_F(UiPassTest, TextWithoutFontOrOnAnImageComesAfterTheImage) {
    auto font = LoadFont("DejaVuSans-Bold.ttf");
    GameObject& button = Widget("button", {0.0f, 0.0f}, {400.0f, 100.0f});
    button.AddComponent<Image>().color = kBlue;
    auto& text = button.AddComponent<Text>();
    text.text = "Go";
    text.color = kGreen;
    Pass();
    EXPECT_EQ(QuadColors(), std::vector<std::uint32_t>{PackColor(kBlue)}) << "no font: no text";
    text.font = font;
    Pass();
    EXPECT_EQ(QuadColors(),
              (std::vector<std::uint32_t>{PackColor(kBlue), PackColor(kGreen), PackColor(kGreen)}));
    EXPECT_EQ(list.shapes()[1].kind, UiDrawList::Shape::Kind::Glyph);
}

TEST_F(UiPassTest, OneDrawingFontPerLayoutFont) {
    auto regular = LoadFont("DejaVuSans.ttf");
    auto bold = LoadFont("DejaVuSans-Bold.ttf");
    const SdfFont* a = pass.DrawingFont(regular);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(pass.DrawingFont(regular), a);
    const SdfFont* b = pass.DrawingFont(bold);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    // Making the bold font must not move or replace the regular one, since callers and segments
    // hold plain pointers.
    EXPECT_EQ(pass.DrawingFont(regular), a);
    EXPECT_EQ(pass.DrawingFont(nullptr), nullptr);
    // Baked from the layout font's own bytes: the same advances, in their own units.
    const float em = 100.0f;
    // The same size as `em`, expressed as the ascent plus descent that Measure expects.
    const float height = em * (bold->Ascent(1.0f) + bold->Descent(1.0f));
    EXPECT_NEAR(b->Measure("Level complete!", height), MeasureLine(*bold, "Level complete!", em),
                0.05f);
}

// Drawing fonts prepared ahead (each on a thread of its own, into the atlas cache) draw the
// text the fonts baked on first use draw; the pass takes them instead of baking, and keeps a
// drawing font it already has.
TEST_F(UiPassTest, FontsPreparedAheadDrawAsFontsBakedOnFirstUse) {
    test::TempFolder cache;
    auto regular = LoadFont("DejaVuSans.ttf");
    auto bold = LoadFont("DejaVuSans-Bold.ttf");
    ASSERT_TRUE(regular && bold);
    GameObject& label = Widget("label", {100.0f, 1000.0f}, {800.0f, 300.0f});
    auto& text = label.AddComponent<Text>();
    text.font = bold;
    text.fontSize = 64.0f;
    text.text = "Level 12\nTap here";
    // A copy, because the list is refilled below. This pass also makes the fixture's own bold
    // drawing font, which the last check needs.
    const std::vector<UiDrawList::Shape> baked = Pass().shapes();
    ASSERT_EQ(baked.size(), 14u);

    std::vector<UiPass::PreparedFont> prepared =
        UiPass::Prepare({regular, nullptr, bold, regular}, cache.path());
    ASSERT_EQ(prepared.size(), 2u) << "each font once";
    EXPECT_EQ(prepared[0].font, regular);
    EXPECT_EQ(prepared[1].font, bold);
    ASSERT_TRUE(prepared[0].sdf && prepared[1].sdf);
    // Taken before `prepared` is moved from. Moving the owning pointer leaves the font at the same
    // address, so this still identifies it after Adopt.
    const SdfFont* boldSdf = prepared[1].sdf.get();
    std::string error;
    const auto fromBytes = SdfFont::FromMemory({bold->bytes().begin(), bold->bytes().end()}, error);
    ASSERT_NE(fromBytes, nullptr) << error;
    EXPECT_TRUE(boldSdf->atlas() == fromBytes->atlas());
    EXPECT_TRUE(std::filesystem::exists(SdfFont::CacheFile(cache.path(), regular->bytes())));

    // A fresh pass, with no drawing font of its own yet; otherwise Adopt would keep the existing
    // one.
    UiPass ahead;
    ahead.Adopt(std::move(prepared));
    EXPECT_EQ(ahead.DrawingFont(bold), boldSdf) << "adopted, not baked again";
    list.Clear();
    ahead.Add(engine, list);
    ASSERT_EQ(list.shapes().size(), baked.size());
    for (std::size_t i = 0; i < baked.size(); ++i) {
        EXPECT_EQ(list.shapes()[i].at.min, baked[i].at.min) << i;
        EXPECT_EQ(list.shapes()[i].at.max, baked[i].at.max) << i;
        EXPECT_EQ(list.shapes()[i].uv.min, baked[i].uv.min) << i;
        EXPECT_EQ(list.shapes()[i].uv.max, baked[i].uv.max) << i;
    }
    EXPECT_EQ(list.segments()[0].font, boldSdf);

    const SdfFont* own = pass.DrawingFont(bold);
    // The prepared bold is a different object from the one made during the first pass, so an equal
    // pointer afterwards proves that the existing font was kept.
    pass.Adopt(UiPass::Prepare({bold}, {}));
    EXPECT_EQ(pass.DrawingFont(bold), own) << "the font it has stays";
}

}  // namespace
}  // namespace tp
