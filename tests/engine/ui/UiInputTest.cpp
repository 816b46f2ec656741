/*
 * Drives presses through the engine's input and checks which button is clicked and whether the UI
 * claims the press. A press is queued, one frame runs, and UiInput looks for a target under the
 * pointer; WorldTouches records the presses that UiInput did not take. TakesPress and HitTest
 * answer the same question for a point without clicking. The last test builds its own engines to
 * vary the order in which the two components are created.
 */
#include "engine/ui/UiInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace tp {
namespace {

// Stands in for game code that acts on presses the UI did not take.
class WorldTouches : public Component {
public:
    UiInput* ui = nullptr;
    std::vector<glm::vec2> touches;

protected:
    // The pointer to the UI is followed on frames with a press, because the first condition is
    // tested first. It must therefore be set before the first press is run.
    void Update() override {
        Input& in = engine().input();
        if (in.GetPrimaryDown() && !ui->PressTakenThisFrame())
            touches.push_back(in.pointerPosition());
    }
};

class UiInputTest : public ::testing::Test {
protected:
    UiInputTest() {
        GameObject& root = engine.CreateGameObject("canvas");
        root.AddComponent<RectTransform>();
        canvas = &root.AddComponent<Canvas>();
        input = &root.AddComponent<UiInput>();
        input->canvas = canvas;
    }

    // A rectangle centred at `center` (canvas units = pixels here).
    GameObject& Rect(std::string name, glm::vec2 center, glm::vec2 size,
                     Transform* parent = nullptr) {
        GameObject& o =
            engine.CreateGameObject(std::move(name), parent ? parent : &canvas->transform());
        auto& rt = o.AddComponent<RectTransform>();
        // Anchors at the canvas's bottom-left corner make the position a plain canvas coordinate.
        // With a parent given, they move to its middle, so the position becomes an offset from the
        // parent's centre.
        rt.anchorMin = rt.anchorMax = glm::vec2(0.0f);
        if (parent != nullptr) rt.anchorMin = rt.anchorMax = glm::vec2(0.5f);
        rt.anchoredPosition = center;
        rt.sizeDelta = size;
        return o;
    }
    Button& MakeButton(std::string name, glm::vec2 center, glm::vec2 size, int* clicks,
                       Transform* parent = nullptr) {
        auto& b = Rect(std::move(name), center, size, parent).AddComponent<Button>();
        // The listener keeps the pointer, so the caller's counter must still exist whenever the
        // button can be clicked.
        b.onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Queuing alone has no effect on the counters; the frame is what lets the UI and the world see
    // the press.
    void Press(glm::vec2 at) {
        engine.input().QueuePress(at);
        engine.Frame();
    }

    Engine engine;
    Canvas* canvas = nullptr;
    UiInput* input = nullptr;
};

TEST_F(UiInputTest, APressInsideAShownButtonClicksItOnceAndIsTaken) {
    int clicks = 0;
    MakeButton("button", {540, 100}, {200, 80}, &clicks);
    auto& world = engine.CreateGameObject("world").AddComponent<WorldTouches>();
    // Must be set before the first press below, since the component reads it then.
    world.ui = input;
    Press({540, 100});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(world.touches.empty());
    Press({540, 300});  // outside
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(world.touches.size(), 1u);
    EXPECT_EQ(world.touches[0], glm::vec2(540, 300));
    engine.Frame();  // no press: nothing is taken
    EXPECT_FALSE(input->PressTakenThisFrame());
}

TEST_F(UiInputTest, HiddenBlockedOrInertButtonsTakeNoPress) {
    struct Case {
        const char* name;
        std::function<void(Button&, GameObject& parent)> spoil;
    };
    // Each entry spoils a fresh button in one way, either on the button itself or on its parent,
    // so a failure points at a single rule.
    const Case cases[] = {
        {"object hidden", [](Button& b, GameObject&) { b.gameObject().SetActive(false); }},
        {"parent hidden", [](Button&, GameObject& p) { p.SetActive(false); }},
        {"group blocks no presses",
         [](Button&, GameObject& p) { p.AddComponent<CanvasGroup>().blocksRaycasts = false; }},
        {"not interactable", [](Button& b, GameObject&) { b.interactable = false; }},
        {"component disabled", [](Button& b, GameObject&) { b.SetEnabled(false); }},
        {"scaled to nothing",
         [](Button&, GameObject& p) { p.transform().localScale = glm::vec3(0.0f); }},
    };
    for (const Case& c : cases) {
        int clicks = 0;
        GameObject& parent = Rect(std::string("parent ") + c.name, {540, 960}, {400, 400});
        Button& b = MakeButton("button", {0, 0}, {100, 100}, &clicks, &parent.transform());
        c.spoil(b, parent);
        // Asked before the press, so the query and the real click path are both checked against
        // the same spoiled state.
        EXPECT_FALSE(input->TakesPress({540, 960})) << c.name;
        Press({540, 960});
        EXPECT_EQ(clicks, 0) << c.name;
        // A new pair is built at the same place in the next round, so this one is removed first
        // and its spoiled state cannot carry over.
        engine.Destroy(parent);
        engine.Frame();
    }
}

TEST_F(UiInputTest, TheTopmostTargetInDrawingOrderWins) {
    // Vertically, "under" covers 810 to 1110, "over" 860 to 1060 and the child, 50 above its
    // parent's centre, 985 to 1035. Presses at 960, 1010 and 1090 thus have two, three and one
    // candidates. Final counts of one also show that a press does not go on to the targets
    // beneath.
    int under = 0, over = 0, child = 0;
    MakeButton("under", {540, 960}, {300, 300}, &under);
    Button& top = MakeButton("over", {540, 960}, {200, 200}, &over);
    MakeButton("child", {0, 50}, {50, 50}, &child, &top.transform());
    Press({540, 960});   // over and under overlap: the later sibling is on top
    Press({540, 1010});  // the child is drawn above its parent
    Press({540, 1090});  // only under reaches here
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(child, 1);
}

TEST_F(UiInputTest, ABackdropTakesPressesWhileVisibleAndClicksNothing) {
    int clicks = 0;
    MakeButton("below", {540, 960}, {200, 200}, &clicks);
    // Created after the button, so it is drawn above it and covers the whole canvas.
    GameObject& backdrop = Rect("backdrop", {540, 960}, {1080, 1920});
    auto& image = backdrop.AddComponent<Image>();
    image.raycastTarget = true;
    image.color.a = 0.0f;  // invisible: lets presses through
    // The corner point is away from the button, so the answer here depends on the backdrop alone.
    EXPECT_FALSE(input->TakesPress({100, 100}));
    Press({540, 960});
    EXPECT_EQ(clicks, 1);

    image.color.a = 0.4f;
    EXPECT_TRUE(input->TakesPress({100, 100}));
    // The backdrop takes the press but has no button, so the hit carries none and the count stays
    // at 1.
    EXPECT_EQ(input->HitTest({540, 960}).button, nullptr);
    Press({540, 960});
    EXPECT_EQ(clicks, 1);

    auto& group = backdrop.AddComponent<CanvasGroup>();
    group.alpha = 0.0f;  // a fully faded group hides it as well
    EXPECT_FALSE(input->TakesPress({100, 100}));
    // Turned off before the group is shown again, so that the image is visible and its own flag is
    // the one reason left to let the press through.
    image.raycastTarget = false;
    group.alpha = 1.0f;
    EXPECT_FALSE(input->TakesPress({100, 100}));
}

TEST_F(UiInputTest, APressOnAButtonsChildImageClicksTheButton) {
    int clicks = 0;
    Button& b = MakeButton("button", {540, 960}, {100, 100}, &clicks);
    // The button reaches up to 1010 and the icon covers 1020 to 1060, so the two do not overlap. A
    // press at 1040 can reach the button solely through its child.
    GameObject& icon = Rect("icon", {0, 80}, {40, 40}, &b.transform());  // sticks out above it
    icon.AddComponent<Image>().raycastTarget = true;
    Press({540, 1040});
    EXPECT_EQ(clicks, 1);
}

// A click that hides its own button and changes what is under the pointer must not hand the
// same press to the world, whichever of the two asks first.
TEST_F(UiInputTest, TheDecisionHoldsForTheWholeFrameWhateverTheUpdateOrder) {
    for (bool worldFirst : {true, false}) {
        // The fixture's engine already has its UiInput before a test body starts, so a world
        // component could not come first there. A fresh engine for each round allows both orders.
        Engine e;
        WorldTouches* world = nullptr;
        if (worldFirst) world = &e.CreateGameObject("world").AddComponent<WorldTouches>();
        GameObject& root = e.CreateGameObject("canvas");
        root.AddComponent<RectTransform>();
        auto& c = root.AddComponent<Canvas>();
        auto& ui = root.AddComponent<UiInput>();
        ui.canvas = &c;
        if (!worldFirst) world = &e.CreateGameObject("world").AddComponent<WorldTouches>();
        world->ui = &ui;
        GameObject& buttonObject = e.CreateGameObject("continue", &root.transform());
        auto& rt = buttonObject.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = glm::vec2(0.0f);
        rt.anchoredPosition = glm::vec2(540, 200);
        rt.sizeDelta = glm::vec2(400, 120);
        auto& button = buttonObject.AddComponent<Button>();
        int clicks = 0;
        button.onClick.AddListener([&] {
            ++clicks;
            // After this the point is empty, so testing it again later in the frame would give the
            // press to the world. With the world first, the decision has to be made when it asks,
            // before the UI's own update.
            buttonObject.SetActive(false);
        });
        e.input().QueuePress({540, 200});
        e.Frame();
        EXPECT_EQ(clicks, 1) << (worldFirst ? "world first" : "UI first");
        EXPECT_TRUE(world->touches.empty()) << (worldFirst ? "world first" : "UI first");
        e.input().QueuePress({540, 200});  // the button has gone: now it is a touch
        e.Frame();
        EXPECT_EQ(clicks, 1);
        // The one touch comes from the second press, which shows that the earlier decision does
        // not last into the next frame.
        EXPECT_EQ(world->touches.size(), 1u);
    }
}

}  // namespace
}  // namespace tp
