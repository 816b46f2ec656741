/*
 * Checks the engine's frame loop, object tree, fixed steps and queued presses, and the capture of
 * log lines. The hook tests attach small components that append to a journal owned by the test,
 * run whole frames and compare the journal with an exact list, so both the order and the absence
 * of extra calls are checked. Each of these tests builds its own engine, so frame numbers start
 * from 0. Hooks that run before the first Frame() call are therefore stamped @0.
 */
#include "engine/scene/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tp {
namespace {

using Journal = std::vector<std::string>;

// Records every hook it receives as "<name>.<hook>@<frame>".
class Probe : public Component {
public:
    // The journal is held by reference and shared by all probes of a test, which is what makes the
    // order between different objects visible.
    Probe(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    std::function<void()> onUpdate;
    int updates = 0;
    int fixedSteps = 0;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    // Counted but not journaled: a fixed step already falls in frame 2, and an entry for it would
    // upset the exact lists of the phase tests.
    void FixedUpdate() override { ++fixedSteps; }
    void Update() override {
        ++updates;
        Note("Update");
        // The callback runs after the journal entry, so whatever it triggers is listed behind this
        // probe's own Update.
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) {
        // The frame number is read when the hook runs, so one entry shows both the order and the
        // frame in which a hook was called.
        journal_.push_back(name_ + "." + hook + "@" + std::to_string(engine().time().frameCount));
    }
    Journal& journal_;
    std::string name_;
};

// Awake and OnEnable run inside AddComponent, hence a's pair comes before b's. Start, Update and
// LateUpdate are separate passes over all objects, so b.Start comes before a.Update, and frame 2
// has no Start any more.
TEST(Engine, HooksRunInPhaseOrder) {
    Engine engine;
    Journal j;
    engine.CreateGameObject("a").AddComponent<Probe>(j, "a");
    engine.CreateGameObject("b").AddComponent<Probe>(j, "b");
    engine.Frame();
    engine.Frame();
    EXPECT_EQ(j,
              (Journal{"a.Awake@0", "a.OnEnable@0", "b.Awake@0", "b.OnEnable@0", "a.Start@1",
                       "b.Start@1", "a.Update@1", "b.Update@1", "a.LateUpdate@1", "b.LateUpdate@1",
                       "a.Update@2", "b.Update@2", "a.LateUpdate@2", "b.LateUpdate@2"}));
}

TEST(Engine, LoadScopeDelaysCreationHooksUntilFieldsAreSet) {
    Engine engine;
    Journal j;
    {
        // The inner block matters: the held-back hooks run when the scope object is destroyed at
        // its end, before the comparison below.
        Engine::LoadScope scope(engine);
        engine.CreateGameObject("x").AddComponent<Probe>(j, "x");
        // A plain marker written by the test itself. Had AddComponent run the hooks at once, they
        // would stand in front of it.
        j.push_back("fields set");
    }
    EXPECT_EQ(j, (Journal{"fields set", "x.Awake@0", "x.OnEnable@0"}));
}

TEST(Engine, ObjectsAddedDuringAPassStartNextFrame) {
    Engine engine;
    Journal j;
    Probe& spawner = engine.CreateGameObject("s").AddComponent<Probe>(j, "s");
    Probe* spawned = nullptr;
    // Runs inside the Update pass of frame 1. The check on spawned limits it to one new object,
    // since the callback is called again in frame 2.
    spawner.onUpdate = [&] {
        if (spawned) return;
        spawned = &engine.CreateGameObject("n").AddComponent<Probe>(j, "n");
    };
    engine.Frame();
    // Fatal on purpose, because the next lines dereference the pointer.
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->updates, 0);  // no Update or LateUpdate in the frame it was made
    EXPECT_EQ(std::count(j.begin(), j.end(), "n.LateUpdate@1"), 0);
    engine.Frame();
    EXPECT_EQ(spawned->updates, 1);
    // Start was held over together with Update, so both come in frame 2.
    EXPECT_NE(std::find(j.begin(), j.end(), "n.Start@2"), j.end());
}

TEST(Engine, PassOrderFollowsLastActivationNotCreation) {
    Engine engine;
    Journal j;
    GameObject& pool = engine.CreateGameObject("pool");
    // With the parent inactive, the balls created below it are not activated yet, which separates
    // the order of creation from the order of activation.
    pool.SetActive(false);
    std::vector<GameObject*> balls;
    for (const char* n : {"b0", "b1", "b2"}) {
        GameObject& b = engine.CreateGameObject(n, &pool.transform());
        b.AddComponent<Probe>(j, n);
        balls.push_back(&b);
    }
    // Taken out of the inactive pool in the order 2, 0, 1: that is their order from now on.
    for (int i : {2, 0, 1}) balls[static_cast<std::size_t>(i)]->transform().SetParent(nullptr);
    engine.Frame();
    Journal updates;
    // The dot in front of Update keeps the LateUpdate entries out, as those read ".LateUpdate@".
    for (const auto& line : j)
        if (line.find(".Update@") != std::string::npos) updates.push_back(line);
    EXPECT_EQ(updates, (Journal{"b2.Update@1", "b0.Update@1", "b1.Update@1"}));

    // Disabling and enabling again moves a component to the end.
    balls[2]->GetComponent<Probe>()->SetEnabled(false);
    // b2 was first in the pass until now. Switching it off and on puts it behind b0 and b1.
    balls[2]->GetComponent<Probe>()->SetEnabled(true);
    j.clear();
    engine.Frame();  // b2 rejoins only from the next frame
    engine.Frame();
    updates.clear();
    // The journal holds frames 2 and 3 here. Only frame 3 is compared, when b2 is back in the
    // pass.
    for (const auto& line : j)
        if (line.find(".Update@3") != std::string::npos) updates.push_back(line);
    EXPECT_EQ(updates, (Journal{"b0.Update@3", "b1.Update@3", "b2.Update@3"}));
}

// Only Update, inherited by a subclass that adds nothing; only LateUpdate; no hook at all.
class UpdateOnly : public Component {
public:
    UpdateOnly(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}

protected:
    // Written without a frame number, unlike the entries of Probe, so the lists below mix both
    // forms.
    void Update() override { journal_.push_back(name_ + ".Update"); }

private:
    Journal& journal_;
    std::string name_;
};
class InheritsUpdate : public UpdateOnly {
public:
    using UpdateOnly::UpdateOnly;
};
class LateOnly : public Component {
public:
    LateOnly(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}

protected:
    void LateUpdate() override { journal_.push_back(name_ + ".LateUpdate"); }

private:
    Journal& journal_;
    std::string name_;
};
class NoHooks : public Component {};

TEST(Engine, EachPassKnowsWhichClassesHaveItsHook) {
    EXPECT_EQ(HookProbe<NoHooks>::Mask(), 0);
    // An override that is only inherited must count like one of the class's own, or the pass would
    // skip such a subclass.
    EXPECT_EQ(HookProbe<UpdateOnly>::Mask(), HookProbe<InheritsUpdate>::Mask());
    EXPECT_NE(HookProbe<UpdateOnly>::Mask(), HookProbe<LateOnly>::Mask());
    EXPECT_NE(HookProbe<Probe>::Mask(), HookProbe<UpdateOnly>::Mask());

    // Mixed classes keep one order of last activation across the passes.
    Engine engine;
    Journal j;
    GameObject& pool = engine.CreateGameObject("pool");
    pool.SetActive(false);
    std::vector<GameObject*> objects;
    // All four wait below the inactive pool, so the order in which they are taken out decides the
    // order of the passes.
    for (int i = 0; i < 4; ++i) objects.push_back(&engine.CreateGameObject("o", &pool.transform()));
    objects[0]->AddComponent<UpdateOnly>(j, "u");
    objects[1]->AddComponent<LateOnly>(j, "l");
    objects[2]->AddComponent<InheritsUpdate>(j, "i");
    // Shares its object with the probe and has no hook, so it must leave no trace in the passes.
    objects[3]->AddComponent<NoHooks>();
    objects[3]->AddComponent<Probe>(j, "p");
    // Activation order is p, i, l, u. The Update pass leaves out l and gives p, i, u; the
    // LateUpdate pass leaves out i and u and gives p, l.
    for (int i : {3, 2, 1, 0}) objects[static_cast<std::size_t>(i)]->transform().SetParent(nullptr);
    // Drops the Awake and OnEnable entries the probe wrote on activation.
    j.clear();
    engine.Frame();
    EXPECT_EQ(j, (Journal{"p.Start@1", "p.Update@1", "i.Update", "u.Update", "p.LateUpdate@1",
                          "l.LateUpdate"}));
    // Disabled and enabled again: the update-only one moves behind the others in its pass.
    objects[3]->GetComponent<Probe>()->SetEnabled(false);
    objects[3]->GetComponent<Probe>()->SetEnabled(true);
    // Uses the object's switch where the probe used the component's; both count as a new
    // activation. The order goes from p, i, l, u to l, u, p, i.
    objects[2]->SetActive(false);
    objects[2]->SetActive(true);
    // Frame 2 lets the two rejoin and is then thrown away, so that frame 3 shows the settled
    // order.
    engine.Frame();
    j.clear();
    engine.Frame();
    EXPECT_EQ(j, (Journal{"u.Update", "p.Update@3", "i.Update", "l.LateUpdate", "p.LateUpdate@3"}));
}

// Destroying the victim from an earlier object's Update runs OnDisable and OnDestroy inside that
// call, for the victim first and then for its child. Neither gets its Update or LateUpdate in that
// frame, though both were due after "first".
TEST(Engine, DeactivatedOrDestroyedDuringPassIsSkippedAndFreedSafely) {
    Engine engine;
    Journal j;
    Probe& first = engine.CreateGameObject("first").AddComponent<Probe>(j, "first");
    GameObject& victim = engine.CreateGameObject("victim");
    Probe& victimProbe = victim.AddComponent<Probe>(j, "victim");
    GameObject& child = engine.CreateGameObject("child", &victim.transform());
    child.AddComponent<Probe>(j, "child");
    // Gets the Start hooks out of the way, so the journal of frame 2 holds only the passes and the
    // destruction.
    engine.Frame();
    first.onUpdate = [&] { engine.Destroy(victim); };
    j.clear();
    engine.Frame();
    EXPECT_EQ(j, (Journal{"first.Update@2", "victim.OnDisable@2", "victim.OnDestroy@2",
                          "child.OnDisable@2", "child.OnDestroy@2", "first.LateUpdate@2"}));
    (void)victimProbe;
    EXPECT_EQ(engine.ObjectCount(), 1u);  // freed at the end of the frame
}

TEST(Engine, GetComponentInChildrenIsDepthFirstOnActiveObjects) {
    Engine engine;
    Journal j;
    GameObject& root = engine.CreateGameObject("root");
    GameObject& a = engine.CreateGameObject("a", &root.transform());
    GameObject& a1 = engine.CreateGameObject("a1", &a.transform());
    GameObject& b = engine.CreateGameObject("b", &root.transform());
    a1.AddComponent<Probe>(j, "a1");
    b.AddComponent<Probe>(j, "b");
    // a1 lies deeper than b but is found first, because a's whole subtree is searched before a's
    // sibling.
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), a1.GetComponent<Probe>());
    // Only a is switched off, yet a1 below it drops out of the search as well.
    a.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), b.GetComponent<Probe>());
    EXPECT_EQ(root.GetComponentsInChildren<Probe>().size(), 1u);
    // Passing true includes the inactive part of the tree, so a1 is counted again.
    EXPECT_EQ(root.GetComponentsInChildren<Probe>(true).size(), 2u);
}

TEST(Engine, InactiveObjectsGetNoHooksUntilActivated) {
    Engine engine;
    Journal j;
    GameObject& off = engine.CreateGameObject("off");
    // Switched off before the component is added; on an active object, AddComponent would have run
    // Awake at once.
    off.SetActive(false);
    off.AddComponent<Probe>(j, "p");
    engine.Frame();
    EXPECT_TRUE(j.empty());
    // Awake and OnEnable follow at once, still with frame number 1, while Start waits for frame 2.
    off.SetActive(true);
    engine.Frame();
    EXPECT_EQ(j,
              (Journal{"p.Awake@1", "p.OnEnable@1", "p.Start@2", "p.Update@2", "p.LateUpdate@2"}));
}

// The step count must equal 5 * k / 6 rounded down after every frame: 0 after frame 1, 1 after
// frame 2, 5 after frame 6 and still 5 after frame 7. Checking 6000 frames would show a rounding
// error that builds up slowly.
TEST(Engine, FixedStepsFallFiftyInEverySixtyFrames) {
    Engine engine;
    Journal j;
    Probe& p = engine.CreateGameObject("p").AddComponent<Probe>(j, "p");
    for (int k = 1; k <= 6000; ++k) {
        engine.Frame();
        ASSERT_EQ(p.fixedSteps, 5 * k / 6) << "after frame " << k;
    }
}

TEST(Engine, FixedStepsFollowTimeScale) {
    Engine engine;
    Journal j;
    Probe& p = engine.CreateGameObject("p").AddComponent<Probe>(j, "p");
    // At scale 0 frames go on but no fixed time passes. The 120 halted frames must leave nothing
    // behind, or the count below would exceed 100.
    engine.time().timeScale = 0.0f;
    for (int k = 0; k < 120; ++k) engine.Frame();
    EXPECT_EQ(p.fixedSteps, 0);
    engine.time().timeScale = 2.0f;
    for (int k = 0; k < 60; ++k) engine.Frame();
    // 60 frames at double speed cover 2 seconds, which is 100 steps at 50 per second.
    EXPECT_EQ(p.fixedSteps, 100);
    EXPECT_FLOAT_EQ(engine.time().deltaTime, 2.0f / 60.0f);
    EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime, 1.0f / 60.0f);
    // Frames are counted whatever the scale: 120 + 60.
    EXPECT_EQ(engine.time().frameCount, 180);
}

TEST(Engine, EachQueuedPressLandsOnItsOwnFrame) {
    Engine engine;
    engine.input().QueuePress({10.0f, 20.0f});
    engine.input().QueuePress({30.0f, 40.0f});
    std::vector<std::pair<bool, glm::vec2>> seen;
    for (int k = 0; k < 3; ++k) {
        engine.Frame();
        // Read after Frame() returns, so the press state of a frame has to last until the next one
        // begins.
        seen.emplace_back(engine.input().GetPrimaryDown(), engine.input().pointerPosition());
    }
    EXPECT_TRUE(seen[0].first);
    EXPECT_EQ(seen[0].second, glm::vec2(10.0f, 20.0f));
    EXPECT_TRUE(seen[1].first);
    EXPECT_EQ(seen[1].second, glm::vec2(30.0f, 40.0f));
    EXPECT_FALSE(seen[2].first);
}

// The queue reuses its storage: presses queued while earlier ones wait, past the room it was
// made with, and a press queued from a press callback, all land in order, one per frame.
TEST(Engine, PressesLandInQueueOrderWhileTheQueueIsRefilled) {
    Engine engine;
    Input& input = engine.input();
    int next = 0;
    std::vector<float> landed;
    // Each press carries a running number as its x, so the landed values show directly whether one
    // was lost, doubled or moved.
    const auto queue = [&](int count) {
        for (int k = 0; k < count; ++k) input.QueuePress({static_cast<float>(next++), 0.0f});
    };
    const auto frames = [&](int count) {
        for (int k = 0; k < count; ++k) {
            engine.Frame();
            // Frames without a press add nothing, so running more frames than there are presses
            // does no harm.
            if (input.GetPrimaryDown()) landed.push_back(input.pointerPosition().x);
        }
    };
    queue(10);
    frames(5);
    queue(30);  // more than the room made at first, with consumed presses at its front
    // 10 queued, 5 landed, 30 more queued: 10 - 5 + 30 = 35.
    EXPECT_EQ(input.QueuedPresses(), 35u);
    frames(20);
    // Queued behind the 15 presses still waiting (25 to 39). It yields 40 when its turn comes, and
    // the -1 it queues lands one frame later.
    input.QueuePress(std::function<glm::vec2()>([&] {
        input.QueuePress({-1.0f, 0.0f});  // queued while the queue is being read
        return glm::vec2(static_cast<float>(next++), 0.0f);
    }));
    frames(30);
    std::vector<float> expected;
    for (int k = 0; k < 41; ++k) expected.push_back(static_cast<float>(k));
    expected.push_back(-1.0f);
    EXPECT_EQ(landed, expected);
    EXPECT_EQ(input.QueuedPresses(), 0u);
}

// The capture keeps every line's text and channel in order, within and past what was reserved.
TEST(LogCapture, KeepsEveryLineInOrderPastItsReservedRoom) {
    Log log;
    // Keeps the 200 lines out of the test's own output.
    log.SetEchoToStderr(false);
    LogCapture capture(log);
    // A small reservation compared with the 200 lines that follow, so the storage has to grow
    // while lines are arriving.
    capture.ReserveMore(2, 16);
    std::vector<std::string> game, other;
    for (int k = 0; k < 200; ++k) {
        // The number of x's runs from 0 to 36 and starts again, so neighbouring lines differ in
        // length and a wrong start or end of a stored text would show.
        const std::string text = "line " + std::to_string(k) + std::string(k % 37, 'x');
        if (k % 3 == 0) {
            log.Warning(text);
            other.push_back(text);
        } else {
            log.Game(text);
            game.push_back(text);
        }
    }
    EXPECT_EQ(capture.Texts(LogChannel::Game), game);
    EXPECT_EQ(capture.TextsExcept(LogChannel::Game), other);
    const std::vector<LogLine> lines = capture.lines();
    ASSERT_EQ(lines.size(), 200u);
    // k = 3 is divisible by 3, so it went out as a warning, and it carries three x's.
    EXPECT_EQ(lines[3].channel, LogChannel::Warning);
    EXPECT_EQ(lines[3].text, "line 3xxx");
    // Clearing empties the capture but does not detach it: the next line is still recorded.
    capture.Clear();
    log.Game("after");
    EXPECT_EQ(capture.Texts(LogChannel::Game), std::vector<std::string>{"after"});
}

}  // namespace
}  // namespace tp
