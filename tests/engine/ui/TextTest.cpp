/*
 * Checks where a Text component puts its lines inside its rectangle and that its layout keeps up
 * with changes. The fixture builds a canvas with one text object of known size, and the tests
 * change fields and then ask Layout or TextBounds for the result. No frame is run, so those two
 * calls must themselves notice what has changed.
 */
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

namespace tp {
namespace {

class TextTest : public ::testing::Test {
protected:
    TextTest() {
        ContentErrors errors;
        font = Font::Load(std::string(TP_SOURCE_CONTENT_DIR) + "/fonts/DejaVuSans.ttf", "font",
                          errors);
        GameObject& root = engine.CreateGameObject("canvas");
        root.AddComponent<RectTransform>();
        root.AddComponent<Canvas>();
        GameObject& o = engine.CreateGameObject("text", &root.transform());
        o.AddComponent<RectTransform>().sizeDelta =
            glm::vec2(400.0f, 200.0f);  // -200..200, -100..100
        text = &o.AddComponent<Text>();
        text->font = font;
        text->fontSize = 40.0f;
        text->text = "Hi";
    }

    Engine engine;
    std::shared_ptr<const Font> font;
    // Points at a component of an object in the engine above, which must therefore outlive its
    // use.
    Text* text = nullptr;
};

TEST_F(TextTest, AlignmentPlacesTheLinesInsideTheRectangle) {
    const float w = MeasureLine(*font, "Hi", 40.0f);
    const float h = font->LineHeight(40.0f);
    struct Case {
        TextAlign align;
        TextVerticalAlign valign;
        glm::vec2 min;
    };
    // Bounds are in the rectangle's own space, with the origin at its centre and y upwards. A
    // top-aligned line of height h therefore starts at 100 - h, and a bottom-aligned one at -100.
    const Case cases[] = {
        {TextAlign::Left, TextVerticalAlign::Top, {-200.0f, 100.0f - h}},
        {TextAlign::Center, TextVerticalAlign::Middle, {-0.5f * w, -0.5f * h}},
        {TextAlign::Right, TextVerticalAlign::Bottom, {200.0f - w, -100.0f}},
    };
    for (const Case& c : cases) {
        text->align = c.align;
        text->verticalAlign = c.valign;
        const UiRect b = text->TextBounds();
        EXPECT_NEAR(b.min.x, c.min.x, 1e-3f);
        EXPECT_NEAR(b.min.y, c.min.y, 1e-3f);
        EXPECT_NEAR(b.size.x, w, 1e-3f);
        EXPECT_NEAR(b.size.y, h, 1e-3f);
    }
}

TEST_F(TextTest, WrappingFollowsTheRectangleAndChangesAreNoticed) {
    text->wrap = true;
    text->text = "Too close to another start";
    const std::size_t narrow = text->Layout().lines.size();
    EXPECT_GE(narrow, 2u);
    for (const TextLine& l : text->Layout().lines) EXPECT_LE(l.width, 400.0f);
    // The width is written straight into the other component without telling the text, so Layout
    // has to pick it up when it is next called.
    text->gameObject().GetComponent<RectTransform>()->sizeDelta.x = 2000.0f;
    EXPECT_EQ(text->Layout().lines.size(), 1u);
    // The rectangle is now 2000 wide, so these three lines come from the newlines and not from
    // wrapping.
    text->SetText("a\nb\nc");
    EXPECT_EQ(text->Layout().lines.size(), 3u);
    // Without a font there is nothing to measure: the old lines must go and the bounds shrink to
    // zero size.
    text->font = nullptr;
    EXPECT_TRUE(text->Layout().lines.empty());
    EXPECT_EQ(text->TextBounds().size, glm::vec2(0.0f));
}

}  // namespace
}  // namespace tp
