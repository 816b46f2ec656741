/*
 * Drives the level picker inside a test HUD, both by clicking its buttons directly and by sending
 * presses to screen positions. The fixture collects the level numbers handed to the load callback,
 * so a test can tell which level was asked for and how often. Each test calls Init itself, because
 * the number of levels differs between them.
 */
#include "hud/DebugLevelPanel.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"
#include "hud/HudTestSupport.h"
#include "hud/LevelDebugButton.h"

namespace tp {
namespace {

glm::vec2 CenterOf(const Component& c) {
    return c.gameObject().GetComponent<RectTransform>()->ScreenRect().center();
}

class DebugLevelPanelTest : public ::testing::Test {
protected:
    // The picker belongs to the HUD that the scene builds; the fixture only refers to it.
    DebugLevelPanelTest() : scene(hudtest::TestHud()), picker(*scene.hud.levelPanel) {}
    void Init(int levels) {
        picker.Init(levels, [this](std::int32_t lvl) { loads.push_back(lvl); });
    }

    // Must stay declared before picker: members are initialised in the order of declaration, and
    // picker is bound to an object inside the scene.
    hudtest::HudScene scene;
    DebugLevelPanel& picker;
    std::vector<std::int32_t> loads;
};

TEST_F(DebugLevelPanelTest, OneButtonPerLevelLabelledFromZero) {
    Init(5);
    EXPECT_FALSE(picker.isOpen());
    ASSERT_EQ(picker.buttons.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        LevelDebugButton& b = *picker.buttons[i];
        EXPECT_EQ(b.text->text, "LEVEL " + std::to_string(i));
        EXPECT_EQ(b.level(), static_cast<std::int32_t>(i));
        EXPECT_EQ(b.button, b.gameObject().GetComponent<Button>());
        EXPECT_EQ(b.transform().parent(), picker.container);
        EXPECT_EQ(picker.container->GetChild(i), &b.transform());
    }
    // Click() goes straight to the button, so this works although the panel is closed and no frame
    // has laid out the grid.
    for (std::size_t i = 0; i < 5; ++i) picker.buttons[i]->button->Click();
    EXPECT_EQ(loads, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
}

TEST_F(DebugLevelPanelTest, PressingALevelLoadsItOnceAndClosesThePanel) {
    Init(12);
    scene.Press(CenterOf(*picker.openButton));
    ASSERT_TRUE(picker.isOpen());
    scene.engine.Frame();  // the grid lays the buttons out
    // Measured only after the frame above, and kept in a variable so that the last press hits the
    // very same point once the panel is closed.
    const glm::vec2 seven = CenterOf(*picker.buttons[7]);
    EXPECT_TRUE(scene.hud.input->TakesPress(seven));
    scene.Press(seven);
    EXPECT_EQ(loads, (std::vector<std::int32_t>{7}));
    EXPECT_FALSE(picker.isOpen());
    scene.Press(seven);  // closed: nothing there now
    EXPECT_EQ(loads.size(), 1u);
}

TEST_F(DebugLevelPanelTest, WithNoLevelsThePanelStillOpensAndCloses) {
    Init(0);
    EXPECT_TRUE(picker.buttons.empty());
    EXPECT_EQ(picker.container->childCount(), 0u);
    scene.Press(CenterOf(*picker.openButton));
    EXPECT_TRUE(picker.isOpen());
    // The centre of the 1080 by 1920 screen, tested again below after closing to show that presses
    // pass through once more.
    EXPECT_TRUE(scene.hud.input->TakesPress({540, 960}));  // the open panel takes every press
    scene.Press(CenterOf(*picker.closeButton));
    EXPECT_FALSE(picker.isOpen());
    EXPECT_FALSE(scene.hud.input->TakesPress({540, 960}));
    EXPECT_TRUE(loads.empty());
}

TEST_F(DebugLevelPanelTest, TheOpenControlShowsOnlyWhenTheSettingAllowsIt) {
    // The setting is handed over when the HUD is built, so each value needs a scene of its own;
    // the fixture's scene is not used here.
    for (bool setting : {true, false}) {
        HudOptions options;
        options.levelPicker = setting;
        hudtest::HudScene s(hudtest::TestHud(), options);
        DebugLevelPanel& p = *s.hud.levelPanel;
        p.Init(3, [](std::int32_t) {});
        const glm::vec2 open = CenterOf(*p.openButton);
        // Small and in a top corner.
        EXPECT_GT(open.x, 1080.0f * 0.75f);
        // Screen y grows upwards, so the top tenth begins at 1728; the line above asks for x
        // beyond 810 of 1080.
        EXPECT_GT(open.y, 1920.0f * 0.9f);
        EXPECT_EQ(s.hud.input->TakesPress(open), setting);
        s.Press(open);
        EXPECT_EQ(p.isOpen(), setting);
    }
}

}  // namespace
}  // namespace tp
