/*
 * Tests the level map from the gesture that tells a tap from a drag up to replaying a level and
 * returning to the current one. Most tests run a scripted match on the fixture content, queue
 * pointer input in screen pixels and step frames so that the map can act on it. The outcome is
 * then read from the map, from the click controller's play path and from the reported analytics
 * events. The last test builds only the HUD, with 60 levels on several screen sizes, to check
 * layout and scrolling.
 */
#include "hud/LevelMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ClickController.h"
#include "game/GameScene.h"
#include "game/ScriptedMatch.h"
#include "hud/DragTapGesture.h"
#include "hud/HudBuilder.h"
#include "hud/HudContent.h"

namespace tp {
namespace {

// The slop is 10 around the press at (100, 100), and the limit itself still counts as a tap. What
// matters is the farthest point reached: going 40 away and coming back stays a drag. The release
// point is measured as well, so a lift 200 away is a drag even with no move reported before it.
TEST(DragTapGesture, APressIsATapOnlyWhileItNeverWentFartherThanTheSlop) {
    struct Case {
        const char* what;
        std::vector<glm::vec2> moves;  // while held, from a press at (100, 100)
        glm::vec2 up;
        DragTapGesture::End end;
    };
    const Case cases[] = {
        {"still", {}, {100, 100}, DragTapGesture::End::Tap},
        {"a tremble inside the slop", {{105, 97}, {98, 104}}, {103, 101}, DragTapGesture::End::Tap},
        {"exactly the slop away", {{110, 100}}, {110, 100}, DragTapGesture::End::Tap},
        {"just past the slop", {{110.01f, 100}}, {110.01f, 100}, DragTapGesture::End::Drag},
        {"out and back again", {{100, 140}, {100, 101}}, {100, 100}, DragTapGesture::End::Drag},
        {"released far away", {}, {100, 300}, DragTapGesture::End::Drag},
    };
    for (const Case& c : cases) {
        DragTapGesture g(10.0f);
        g.Down({100, 100});
        for (glm::vec2 m : c.moves) g.Move(m);
        EXPECT_EQ(g.Up(c.up), c.end) << c.what;
        // Lifting ends the gesture whichever way it was judged, so the next press starts afresh.
        EXPECT_FALSE(g.active());
    }
    DragTapGesture idle(10.0f);
    EXPECT_EQ(idle.Up({0, 0}), DragTapGesture::End::None) << "no press, no tap";
}

// The map of the fixture content (line, network, tutorial) in a scene, counter at 1.
struct MapScene {
    ScriptedMatch match;
    // The counter is the level the sequence stands at; levels up to and including it count as
    // reached. EXPECT is used because ASSERT returns from the function on failure, which a
    // constructor does not allow. One frame has run by the time a test gets the scene.
    explicit MapScene(int counter, int frames = 2000) : match(Options(counter, frames)) {
        EXPECT_TRUE(match.Start());
        match.Step();
    }
    static MatchOptions Options(int counter, int frames) {
        MatchOptions o;
        o.contentDir = TP_FIXTURES_DIR;
        o.levelIndex = counter;
        o.frames = frames;
        return o;
    }
    LevelMap& map() const { return *match.scene().hud().levelMap; }
    Input& input() const { return match.engine().input(); }
    glm::vec2 Centre(const GameObject& o) const {
        return o.GetComponent<RectTransform>()->ScreenRect().center();
    }
    // Uses the cell's rectangle as it is at the moment of the call, in the same screen pixels the
    // input takes; the tests here ask for it after Open.
    glm::vec2 CellCentre(int i) const {
        return map().cells[static_cast<std::size_t>(i)].rect->ScreenRect().center();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) match.Step();
    }
    // Names in the order they were reported, so back() is the latest event.
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& e : match.engine().analytics().reported()) out.push_back(e.name);
        return out;
    }
};

TEST(LevelMap, TheHudButtonOpensTheMapWithTheStarsOfEveryReachedLevel) {
    MapScene s(1);
    LevelMap& map = s.map();
    ASSERT_NE(map.openButton, nullptr);
    EXPECT_FALSE(map.isOpen());
    // A press is only queued here; it takes effect in the frame that follows.
    s.input().QueuePress(s.Centre(map.openButton->gameObject()));
    s.Frames(1);
    ASSERT_TRUE(map.isOpen());
    ASSERT_EQ(map.cells.size(), 3u);
    ASSERT_EQ(map.chapters.size(), 1u);
    // Reached: levels 0 and 1 show their (empty) stars; the tutorial is not reached.
    EXPECT_EQ(map.cells[0].stars->text, "☆☆☆");
    EXPECT_EQ(map.cells[1].stars->text, "☆☆☆");
    EXPECT_EQ(map.cells[2].stars->text, "");
    EXPECT_EQ(map.cells[0].number->text, "1");
    // Three levels with three stars each give the 9; the unreached tutorial counts towards the
    // total too.
    EXPECT_EQ(map.chapters[0].total->text, "★ 0 / 9");
    // The press that opened it placed no point.
    EXPECT_EQ(s.match.scene().controller().curPlayerPoint,
              s.match.scene().controller().playerPointCount);
}

TEST(LevelMap, ATapOnAReachedLevelReplaysItAndALockedOneDoesNothing) {
    MapScene s(1);
    LevelMap& map = s.map();
    map.Open();
    // Cell 2 lies beyond the counter of 1, so the press must leave the map open.
    s.input().QueuePress(s.CellCentre(2));  // not reached
    s.Frames(2);
    EXPECT_TRUE(map.isOpen());
    s.input().QueuePress(s.CellCentre(0));
    s.Frames(2);
    EXPECT_FALSE(map.isOpen());
    const ClickController& c = s.match.scene().controller();
    EXPECT_EQ(c.playPath, ClickController::PlayPath::Map);
    // The replayed level is kept apart from the sequence: mapLevel becomes 0 while levelCount
    // stays at 1, so a replay does not cost the player any progress.
    EXPECT_EQ(c.mapLevel, 0);
    EXPECT_EQ(c.levelCount, 1);
    EXPECT_EQ(s.Events().back(), "replay_start");
}

TEST(LevelMap, ADragIsNeverATap) {
    MapScene s(1);
    LevelMap& map = s.map();
    map.Open();
    const glm::vec2 start = s.CellCentre(0);
    // Unlike QueuePress, this keeps the pointer down until QueueRelease, which lets the test move
    // it in between.
    s.input().QueueHeldPress(start);
    s.Frames(1);
    EXPECT_TRUE(s.input().GetPrimaryHeld());
    // The finger moves away and comes back onto the same level before it lifts.
    s.input().SetPointerPosition(start + glm::vec2(0.0f, 200.0f));
    // Each position gets a frame of its own, so the map can see the far point before the pointer
    // is back at the start.
    s.Frames(1);
    s.input().SetPointerPosition(start);
    s.Frames(1);
    s.input().QueueRelease(start);
    s.Frames(2);
    EXPECT_TRUE(map.isOpen());
    EXPECT_EQ(s.match.scene().controller().playPath, ClickController::PlayPath::Sequence);
    // The same press without moving is a tap.
    s.input().QueueHeldPress(start);
    // Three frames of holding still do not turn the press into a drag; it plays the level once it
    // is released.
    s.Frames(3);
    s.input().QueueRelease(start);
    s.Frames(2);
    EXPECT_FALSE(map.isOpen());
    EXPECT_EQ(s.match.scene().controller().playPath, ClickController::PlayPath::Map);
}

TEST(LevelMap, ContinueClosesTheMapAndGoesBackToTheCurrentLevel) {
    MapScene s(1);
    LevelMap& map = s.map();
    map.Open();
    // A replay comes first so that the play path is Map and Continue has something to switch back.
    s.input().QueuePress(s.CellCentre(0));
    s.Frames(2);
    map.Open();
    s.input().QueuePress(s.Centre(map.continueButton->gameObject()));
    s.Frames(2);
    EXPECT_FALSE(map.isOpen());
    const ClickController& c = s.match.scene().controller();
    EXPECT_EQ(c.playPath, ClickController::PlayPath::Sequence);
    EXPECT_EQ(s.Events().back(), "level_start");
    // The loaded level is that of the counter, 1, and not level 0 that was just replayed.
    EXPECT_EQ(c.curLevelPrefab, s.match.scene().LevelTemplate(s.match.content().levels[1]));
}

// A long sequence scrolls by drag within its bounds; on every phone shape the map's controls
// lie on screen and its list between the bars.
TEST(LevelMap, ALongListScrollsByDragAndFitsEveryPhoneShape) {
    ContentErrors errors;
    const HudContent hud = LoadHudContent(TP_SOURCE_CONTENT_DIR, errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    struct Shape {
        glm::ivec2 pixels;
        float pixelsPerPoint;
    };
    const Shape shapes[] = {{{1170, 2532}, 3.0f}, {{1082, 2402}, 2.625f}, {{720, 1280}, 2.0f},
                            {{1080, 2400}, 3.0f}, {{1640, 2360}, 2.0f},   {{2532, 1170}, 3.0f}};
    // Each shape gets its own engine and HUD, so no scroll position or input carries over from the
    // one before.
    for (const auto& [shape, pixelsPerPoint] : shapes) {
        SCOPED_TRACE(std::to_string(shape.x) + "x" + std::to_string(shape.y));
        Engine engine;
        HudOptions options;
        options.screenSize = glm::vec2(shape);
        options.mapLevels = 60;
        options.mapDaily = true;
        const Hud h = BuildHud(engine, hud, options);
        LevelMap& map = *h.levelMap;
        // Index 59 is the last of the 60 levels. The callback is set before Open so that the map
        // opens with it in place.
        map.currentLevel = [] { return 59; };
        map.Open();
        EXPECT_EQ(map.chapters.size(), 3u);
        // The screen, with room for the last bit of a float.
        const UiRect screen{{-0.01f, -0.01f}, glm::vec2(shape) + 0.02f};
        for (const GameObject* o :
             {&map.openButton->gameObject(), &map.continueButton->gameObject(),
              &map.dailyButton->gameObject()}) {
            const UiRect r = o->GetComponent<RectTransform>()->ScreenRect();
            EXPECT_TRUE(screen.Encloses(r)) << o->name();
            // Touch targets of at least 44 points, upright (the game is played upright).
            if (shape.y > shape.x) {
                // On the first shape 44 points are 44 * 3 = 132 pixels; the factor lets rounding
                // take that down to about 131.87.
                EXPECT_GE(std::min(r.size.x, r.size.y), 44.0f * pixelsPerPoint * 0.999f)
                    << o->name();
            }
        }
        const UiRect view = map.viewport->ScreenRect();
        EXPECT_TRUE(screen.Encloses(view));
        EXPECT_GT(view.size.y, 0.2f * static_cast<float>(shape.y));
        // 60 levels are more than any of these screens shows: the list scrolls, within bounds.
        ASSERT_GT(map.MaxScroll(), 0.0f);
        // Gives the drag a known start, so the scroll afterwards equals the distance dragged.
        map.ScrollTo(0.0f);
        engine.input().QueueHeldPress(view.center());
        engine.Frame();
        engine.input().SetPointerPosition(view.center() + glm::vec2(0.0f, 300.0f));
        engine.Frame();
        const float scale = h.canvas->ScaleFactor();
        // The pointer moves in pixels and the list in canvas units, hence the division by the
        // scale. The minimum covers a shape whose list cannot scroll that far.
        EXPECT_NEAR(map.scroll(), std::min(300.0f / scale, map.MaxScroll()), 0.01f);
        // A huge overshoot must stop exactly at the end of the list.
        engine.input().SetPointerPosition(view.center() + glm::vec2(0.0f, 1e6f));
        engine.Frame();
        EXPECT_EQ(map.scroll(), map.MaxScroll());
        // Released where it was pressed, so only the distance travelled in between keeps this from
        // being a tap.
        engine.input().QueueRelease(view.center());
        engine.Frame();
        EXPECT_TRUE(map.isOpen()) << "a drag plays no level";
    }
}

}  // namespace
}  // namespace tp
