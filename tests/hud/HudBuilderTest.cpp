#include "hud/HudBuilder.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"
#include "hud/DebugLevelPanel.h"
#include "hud/Dotindicator.h"
#include "hud/HudTestSupport.h"
#include "hud/InGamePanel.h"
#include "hud/ProgressSlider.h"
#include "hud/SliderObject.h"
#include "hud/TouchIndicatorPlane.h"
#include "hud/WinPanel.h"
#include "hud/WrongTouchIndicator.h"

namespace tp {
namespace {

using hudtest::Colors;
using hudtest::Session;

glm::vec2 CenterOf(const Transform& t) {
    return t.gameObject().GetComponent<RectTransform>()->ScreenRect().center();
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: spans 0 to
// 10 and 10 to 20 fail on 10 < 10.
bool Overlap(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

// Plays the controller's part: presses the HUD did not take place points; the continue controls
// start the next level or replay this one.
class FakeController : public Component {
public:
    // Read in Update() once a press arrives, so it has to be set before the first frame with one.
    Hud* hud = nullptr;
    int placed = 0;
    int newLevels = 0;
    int restarts = 0;

    // The counter goes up first, so the first call starts session 1.
    void StartNewLevel() {
        ++newLevels;
        const SessionInfoData data =
            Session(newLevels, Colors({PlayerColor::RED, PlayerColor::BLUE}), 2);
        hud->uiManager->OnLevelInit(data, data.playerProgress);
    }
    void Restart() {
        ++restarts;
        hud->uiManager->Reset();
    }

protected:
    void Update() override {
        // Asks whether the press was taken, not whether the HUD covers the point now. Continue
        // closes the panel within the same frame, so by the time this runs the point may already
        // be uncovered.
        if (engine().input().GetPrimaryDown() && !hud->input->PressTakenThisFrame()) ++placed;
    }
};

class HudBuilderTest : public ::testing::TestWithParam<bool> {};

// The match is over and its result shows; pressing continue must not also touch the new level.
TEST_P(HudBuilderTest, APressOnContinueStartsTheNextLevelAndPlacesNoPoint) {
    // Decides whether the controller is created before or after the HUD. The outcome must be the
    // same in both orders, which is why the test runs with both values.
    const bool controllerFirst = GetParam();
    Engine engine;
    FakeController* controller = nullptr;
    if (controllerFirst)
        controller = &engine.CreateGameObject("controller").AddComponent<FakeController>();
    HudOptions options;
    options.decimalSeparator = ".";
    // Captures the variable by reference, because in one of the two orders the controller is still
    // null here and is created only after the HUD. A copy would keep the null.
    options.onWinContinue = [&] { controller->StartNewLevel(); };
    options.onLoseContinue = [&] { controller->Restart(); };
    Hud hud = BuildHud(engine, hudtest::ShippedHud(), options);
    if (!controllerFirst)
        controller = &engine.CreateGameObject("controller").AddComponent<FakeController>();
    controller->hud = &hud;
    hud.uiManager->Init();
    controller->StartNewLevel();

    ColorResultMap result;
    result.Insert(PlayerColor::RED, PlayersProgressStatus(1.0f, 55.5f));
    result.Insert(PlayerColor::BLUE, PlayersProgressStatus(0.8018018f, 44.5f));
    // The win comes first: its continue starts a new level, and the loss is then shown on that
    // level and replayed.
    for (bool win : {true, false}) {
        hud.uiManager->OnFinish(win, result);
        const WinPanel& panel = win ? *hud.uiManager->winPanel : *hud.uiManager->LosePanel;
        for (int i = 0; i < 60; ++i) engine.Frame();  // the continue control is full size
        const glm::vec2 next = CenterOf(*panel.nextButton);
        // Only queued here; the single frame that follows has to deliver it, run the callback and
        // hide the panel.
        engine.input().QueuePress(next);
        engine.Frame();
        EXPECT_EQ(controller->placed, 0) << (win ? "win" : "loss");
        EXPECT_FALSE(panel.winPanel->gameObject().activeSelf());
    }
    // One start was made directly before the loop and one by the win's continue; the loss adds the
    // single restart.
    EXPECT_EQ(controller->newLevels, 2);
    EXPECT_EQ(controller->restarts, 1);
    engine.input().QueuePress({540, 960});  // the new level is live: a touch on the world
    engine.Frame();
    EXPECT_EQ(controller->placed, 1);
}

INSTANTIATE_TEST_SUITE_P(EitherUpdateOrder, HudBuilderTest, ::testing::Bool());

// Separates taking a press from acting on it: the panel has to swallow presses anywhere, while the
// callback runs only for the continue control at a size that can be hit.
TEST(HudBuilder, AShowingResultPanelTakesEveryPressButOnlyContinueActs) {
    int continues = 0;
    HudOptions options;
    options.onWinContinue = [&] { ++continues; };
    hudtest::HudScene scene(hudtest::ShippedHud(), options);
    const SessionInfoData data = Session(2, Colors({PlayerColor::ORANGE, PlayerColor::RED}), 2);
    scene.ui().OnLevelInit(data, data.playerProgress);
    UiInput& ui = *scene.hud.input;
    EXPECT_FALSE(ui.TakesPress({540, 960}));
    EXPECT_FALSE(ui.TakesPress({20, 20}));

    ColorResultMap result;
    result.Insert(PlayerColor::ORANGE, PlayersProgressStatus(1.0f, 60.0f));
    result.Insert(PlayerColor::RED, PlayersProgressStatus(0.6666667f, 40.0f));
    scene.ui().OnFinish(true, result);
    scene.Frames(60);
    // Measured while the control is at full size. Showing the panel again shrinks it to nothing,
    // but this remains the place where it grows back.
    const glm::vec2 next = CenterOf(*scene.ui().winPanel->nextButton);
    scene.ui().OnFinish(true, result);  // shown again from the start: the control is at scale 0
    scene.engine.Frame();
    // The last point lies on the control while it is too small to hit; the panel must take that
    // press as well, or it would reach the game.
    for (glm::vec2 p : {glm::vec2(540, 960), glm::vec2(20, 20), glm::vec2(1060, 1900), next})
        EXPECT_TRUE(ui.TakesPress(p)) << p.x << "," << p.y;
    scene.Press(next);  // nothing to click yet
    EXPECT_EQ(continues, 0);
    scene.Frames(60);
    // A corner press with the control fully grown: taken by the panel, yet it must not count as
    // continue.
    scene.Press({20, 20});
    EXPECT_EQ(continues, 0);
    scene.Press(next);
    EXPECT_EQ(continues, 1);
}

TEST(HudBuilder, TheInGameLayoutFitsThePortraitScreen) {
    hudtest::HudScene scene;
    // Eight colours put the bars at their most crowded; the loop below insists that each bar is
    // active, so fewer colours than bars would fail there.
    const SessionInfoData data = Session(
        0,
        Colors({PlayerColor::ORANGE, PlayerColor::RED, PlayerColor::BLUE, PlayerColor::GREEN,
                PlayerColor::PINK, PlayerColor::BLACK, PlayerColor::VIOLET, PlayerColor::BROWN}),
        6);
    scene.ui().OnLevelInit(data, data.playerProgress);
    scene.hud.levelPanel->Init(3, [](std::int32_t) {});
    scene.engine.Frame();
    const UiRect screen{glm::vec2(0.0f), glm::vec2(1080.0f, 1920.0f)};
    const InGamePanel& game = *scene.ui().inGamePanel;
    std::vector<UiRect> parts;
    for (const SliderObject* bar : game.progressSlider->sliders) {
        ASSERT_TRUE(bar->gameObject().activeSelf());
        parts.push_back(bar->slider->gameObject().GetComponent<RectTransform>()->ScreenRect());
    }
    const UiRect label = game.levelText->gameObject().GetComponent<RectTransform>()->ScreenRect();
    const UiRect open =
        scene.hud.levelPanel->openButton->gameObject().GetComponent<RectTransform>()->ScreenRect();
    const UiRect hint =
        game.firstTutorialText->gameObject().GetComponent<RectTransform>()->ScreenRect();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(screen.Encloses(parts[i])) << "bar " << i;
        EXPECT_FALSE(Overlap(parts[i], label)) << "bar " << i;
        // Starting at i + 1 compares each pair once, which makes 28 pairs for eight bars.
        for (std::size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(Overlap(parts[i], parts[j])) << i << "," << j;
    }
    EXPECT_FALSE(Overlap(label, open));
    EXPECT_TRUE(screen.Encloses(open));
    // One percent of the screen is 20736 square units, about 144 by 144.
    EXPECT_LT(open.size.x * open.size.y, 0.01f * 1080.0f * 1920.0f);  // small
    for (const auto* dot : game.dotsIndicator) {
        const UiRect d = dot->gameObject().GetComponent<RectTransform>()->ScreenRect();
        EXPECT_TRUE(screen.Encloses(d));
        EXPECT_FALSE(Overlap(d, hint));
    }
}

// Held sideways, the HUD moves into its column at the right, the result panels take their column
// places there, and upright again everything is where it was.
TEST(HudBuilder, TurningTheScreenMovesTheHudIntoItsColumnAndBack) {
    hudtest::HudScene scene;
    const SessionInfoData data = Session(0, Colors({PlayerColor::ORANGE, PlayerColor::RED}), 2);
    scene.ui().OnLevelInit(data, data.playerProgress);
    scene.engine.Frame();
    const auto rectOf = [](const GameObject& o) {
        return o.GetComponent<RectTransform>()->ScreenRect();
    };
    const GameObject& label = scene.ui().inGamePanel->levelText->gameObject();
    // A reference, so the checks after each turn see the current size. The upright values below
    // are copies, kept for comparing at the end.
    const RectTransform& body =
        *scene.ui().LosePanel->winPanel->gameObject().GetComponent<RectTransform>();
    const UiRect uprightLabel = rectOf(label);
    const glm::vec2 uprightBody = body.rect().size;

    SetHudScreenSize(scene.hud, glm::vec2(2532.0f, 1170.0f));
    const UiRect column = scene.hud.canvas->ScreenRegion();
    // The column is 1080 wide and ends at the right edge, so on a screen 2532 wide it starts at
    // 1452.
    EXPECT_FLOAT_EQ(column.min.x, 2532.0f - 1080.0f);
    EXPECT_TRUE(column.Encloses(rectOf(label)));
    // The size comes from rect(), not from ScreenRect(), because the hidden body has scale 0. At
    // 1150 it fits the screen's height of 1170.
    EXPECT_FLOAT_EQ(body.rect().size.y, 1150.0f);
    EXPECT_EQ(body.transform().localScale.x, 0.0f);  // still hidden

    SetHudScreenSize(scene.hud, glm::vec2(1080.0f, 1920.0f));
    EXPECT_FALSE(scene.hud.canvas->InColumn());
    EXPECT_FLOAT_EQ(rectOf(label).min.x, uprightLabel.min.x);
    EXPECT_FLOAT_EQ(rectOf(label).min.y, uprightLabel.min.y);
    EXPECT_FLOAT_EQ(body.rect().size.y, uprightBody.y);
}

// The error message stays on screen wherever the touch is, on tall phones and wide tablets.
TEST(HudBuilder, AnErrorMessageIsNeverCutOffAtAnEdge) {
    const glm::vec2 screens[] = {
        {1080, 1920}, {1170, 2532}, {720, 1600}, {1536, 2048}, {1920, 1080}};
    // The screen size is an option of the HUD, so each size gets its own scene.
    for (glm::vec2 size : screens) {
        HudOptions options;
        options.screenSize = size;
        hudtest::HudScene scene(hudtest::ShippedHud(), options);
        const SessionInfoData data = Session(3, Colors({PlayerColor::RED}), 2);
        scene.ui().OnLevelInit(data, data.playerProgress);
        WrongTouchIndicator& error = *scene.ui().inGamePanel->touchIndicatorPlane->errorIndicator;
        const auto& text = *error.infoTextField;
        const auto& textRect = *text.gameObject().GetComponent<RectTransform>();
        // The box around the text, which has to stay on screen as well as the words.
        const auto& bubble = *textRect.parentRect();
        const UiRect screen{glm::vec2(0.0f), size};
        std::vector<float> xs, ys;
        // Nine positions from edge to edge, both edges included: for a width of 1080 they are 0,
        // 135, 270 and so on up to 1080. With nine heights that makes 81 touches for each of the
        // two error types.
        for (int i = 0; i <= 8; ++i) {
            xs.push_back(size.x * static_cast<float>(i) / 8.0f);
            ys.push_back(size.y * static_cast<float>(i) / 8.0f);
        }
        for (float x : xs) {
            for (float y : ys) {
                for (auto type :
                     {PlayerPointPlacedType::OutOfLine, PlayerPointPlacedType::TooClose}) {
                    scene.ui().OnTouch(type, TouchIndicatorInfo(glm::vec3(x, y, 0.0f), -1));
                    // Each frame is checked, since a message that fits once it has settled could
                    // still stick out on the way there.
                    for (int frame = 1; frame <= 12; ++frame) {  // through the pop-in
                        scene.engine.Frame();
                        // These bounds are in the text's own space. Both corners are converted to
                        // the screen, so the current scale of the pop-in counts in the size too.
                        const UiRect b = text.TextBounds();
                        const glm::vec2 lo = textRect.LocalToScreen(b.min);
                        const UiRect shown{lo, textRect.LocalToScreen(b.max()) - lo};
                        // ASSERT stops the test at the first bad frame; going on could repeat the
                        // message thousands of times.
                        ASSERT_TRUE(screen.Encloses(shown))
                            << size.x << "x" << size.y << " touch " << x << "," << y << " frame "
                            << frame << " \"" << text.text << "\"";
                        ASSERT_TRUE(screen.Encloses(bubble.ScreenRect()))
                            << size.x << "x" << size.y << " touch " << x << "," << y << " frame "
                            << frame;
                    }
                    // Being on screen does not show that the words fit their box, so the width of
                    // each laid-out line is compared with the box, once per message after the
                    // pop-in frames.
                    for (const TextLine& l : text.Layout().lines)
                        ASSERT_LE(l.width, textRect.Size().x)
                            << "\"" << text.text << "\" does not fit its box";
                }
            }
        }
    }
}

}  // namespace
}  // namespace tp
