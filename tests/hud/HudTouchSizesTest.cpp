#include "hud/HudTouchSizes.h"

#include <gtest/gtest.h>

#include "hud/HudTestSupport.h"

namespace tp {
namespace {

std::string Find(const std::vector<HudSizeWarning>& warnings, const std::string& widget) {
    for (const HudSizeWarning& w : warnings)
        if (w.widget == widget) return w.message;
    return {};
}

TEST(HudTouchSizes, TheShippedHudIsBigEnoughOnEveryPhoneShape) {
    const auto warnings = HudSizeWarnings(hudtest::ShippedHud(), false);
    for (const HudSizeWarning& w : warnings) ADD_FAILURE() << w.widget << " is " << w.message;
}

// The sound switch and the error message as they once were: 180 x 64 canvas units is 60 x 21
// CSS px on the smallest phone, a 52-unit message on the half-scale touch plane 8.7 px.
TEST(HudTouchSizes, SmallControlsAndTextsAreNamedAtTheirSmallest) {
    HudContent hud = hudtest::ShippedHud();
    hud.inGame.soundSwitch.button.rect.size = glm::vec2(180.0f, 64.0f);
    hud.inGame.touchPlane.errorMarker.message.size = 52.0f;
    const auto warnings = HudSizeWarnings(hud, false);
    EXPECT_EQ(Find(warnings, "Hud/SoundSwitch"),
              "a control of 60.0x21.3 CSS px on 360x640@2, below 44x44");
    EXPECT_EQ(Find(warnings, "Hud/InGamePanel/TouchPlane/ErrorMarker/MessageBox/Bubble/Message"),
              "a text of 8.7 CSS px on 360x640@2, below 14");
    // On a tablet the canvas unit is nearly twice as big: the message reads, the switch is
    // still too low.
    const auto tablet = HudSizeWarnings(hud, false, {{820, 1180, 2.0f}});
    EXPECT_EQ(Find(tablet, "Hud/SoundSwitch"),
              "a control of 110.6x39.3 CSS px on 820x1180@2, below 44x44");
    EXPECT_EQ(Find(tablet, "Hud/InGamePanel/TouchPlane/ErrorMarker/MessageBox/Bubble/Message"), "");
}

// Held sideways without its column, the HUD is laid out over 1920 units of a 1170-pixel height:
// far too small. The column brings it back to size.
TEST(HudTouchSizes, ALandscapePhoneNeedsTheColumn) {
    const std::vector<BrowserShape> sideways{{844, 390, 3.0f}};
    HudContent hud = hudtest::ShippedHud();
    EXPECT_TRUE(HudSizeWarnings(hud, false, sideways).empty());
    hud.columnResolution = glm::vec2(0.0f);
    EXPECT_EQ(Find(HudSizeWarnings(hud, false, sideways), "Hud/SoundSwitch"),
              "a control of 60.9x27.6 CSS px on 844x390@3, below 44x44");
}

// The level map's button at 84 x 84 canvas units, on each shape alone: the narrowest phone and
// the landscape column (sized as on that phone) give it 28 CSS px, the tablet's bigger canvas
// unit is enough. The map's own controls are measured too, opened.
TEST(HudTouchSizes, TheLevelMapsControlsAreMeasuredOnEveryShape) {
    HudContent hud = hudtest::ShippedHud();
    ASSERT_TRUE(hud.progress.hasMap);
    hud.progress.map.openButton.rect.size = glm::vec2(84.0f);
    hud.progress.map.closeButton.rect.size = glm::vec2(84.0f, 60.0f);
    const struct {
        BrowserShape shape;
        const char* open;  // "": big enough
    } cases[] = {
        {{360, 640, 2.0f}, "a control of 28.0x28.0 CSS px on 360x640@2, below 44x44"},
        {{390, 844, 3.0f}, "a control of 30.3x30.3 CSS px on 390x844@3, below 44x44"},
        {{412, 915, 2.625f}, "a control of 32.0x32.0 CSS px on 412x915@2.625, below 44x44"},
        {{820, 1180, 2.0f}, ""},
        {{844, 390, 3.0f}, "a control of 28.0x28.0 CSS px on 844x390@3, below 44x44"},
    };
    for (const auto& c : cases) {
        const auto warnings = HudSizeWarnings(hud, false, {c.shape});
        SCOPED_TRACE(c.open);
        EXPECT_EQ(Find(warnings, "Hud/MapButton"), c.open);
        EXPECT_NE(Find(warnings, "Hud/LevelMap/Panel/CloseButton"), "");
    }
}

// The level picker is checked only where it is offered.
TEST(HudTouchSizes, TheLevelPickerCountsOnlyWhenShown) {
    HudContent hud = hudtest::ShippedHud();
    hud.levelPicker.openButton.rect.size = glm::vec2(60.0f, 60.0f);
    EXPECT_EQ(Find(HudSizeWarnings(hud, false), "Hud/LevelPicker/OpenButton"), "");
    EXPECT_NE(Find(HudSizeWarnings(hud, true), "Hud/LevelPicker/OpenButton"), "");
}

TEST(HudTouchSizes, TheShippedHudsControlsNeverOverlap) {
    for (const HudSizeWarning& w : HudOverlapWarnings(hudtest::ShippedHud(), false))
        ADD_FAILURE() << w.widget << " is " << w.message;
}

// Controls that show together and overlap are named as a pair, on the first shape where they
// meet; a panel's controls are not compared with the screen it covers.
TEST(HudTouchSizes, OverlappingControlsAreNamedInPairs) {
    const auto rect = [](glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
        HudRect r;
        r.anchorMin = r.anchorMax = r.pivot = anchor;
        r.position = position;
        r.size = size;
        return r;
    };
    const struct {
        const char* moved;
        HudRect to;
        const char* widget;
        const char* message;  // "": no overlap of `widget`
    } cases[] = {
        // The coach's skip control in the map button's corner.
        {"coach skip", rect({1, 0}, {-24, 24}, {280, 136}), "Hud/CoachSkip",
         "overlapping Hud/MapButton on 360x640@2"},
        // Beside it, edge to edge: no finger lands on both.
        {"coach skip", rect({1, 0}, {-168, 40}, {200, 136}), "Hud/CoachSkip", ""},
        // The loss panel's skip control over its own retry control.
        {"lose skip", rect({0.5f, 0}, {0, 150}, {420, 132}), "Hud/LosePanel/Body/NextButton",
         "overlapping Hud/LosePanel/Body/SkipButton on 360x640@2"},
        // The panel's retry control where the map button lies under the panel.
        {"lose next", rect({1, 0}, {0, 0}, {300, 200}), "Hud/MapButton", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.moved) + " " + c.widget);
        HudContent hud = hudtest::ShippedHud();
        ASSERT_TRUE(hud.inGame.coach && hud.lose.skipButton);
        const std::string moved = c.moved;
        if (moved == "coach skip") hud.inGame.coach->skipButton.rect = c.to;
        if (moved == "lose skip") hud.lose.skipButton->rect = c.to;
        if (moved == "lose next") hud.lose.nextButton.rect = c.to;
        const auto warnings = HudOverlapWarnings(hud, false);
        EXPECT_EQ(Find(warnings, c.widget), c.message);
        if (*c.message == 0)
            for (const HudSizeWarning& w : warnings) ADD_FAILURE() << w.widget << " " << w.message;
    }
}

}  // namespace
}  // namespace tp
