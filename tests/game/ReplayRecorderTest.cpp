/*
 * Plays matches in one continuing engine, as the window does, and checks that the replays recorded
 * from them give the same matches when run headless. Session notes what happened in each match in
 * the document's own form, while the recorder hands over its replays through a callback.
 * ExpectSameMatch then runs a replay through RunMatch and compares the two. Both sides count
 * frames from the start of the match, so a test must set startFrame whenever it starts a new one.
 */
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/content/JsonWriter.h"
#include "engine/scene/Engine.h"
#include "engine/spline/Spline.h"
#include "game/ClickController.h"
#include "game/GameContent.h"
#include "game/GameScene.h"
#include "game/MatchRunner.h"
#include "game/Replay.h"
#include "game/ReplayRecorder.h"
#include "shared/PlayerColor.h"
#include "track/LevelBuilder.h"
#include "track/SplineContainer.h"

namespace tp {
namespace {

// What the window saw of one match, in the terms of the headless document.
struct SeenMatch {
    // The JSON values start as an empty array or object, not null, so a match with no touches
    // still compares equal to a document that lists none.
    nlohmann::ordered_json touches = nlohmann::ordered_json::array();
    nlohmann::ordered_json units = nlohmann::ordered_json::object();
    nlohmann::ordered_json result = nlohmann::ordered_json::array();
    int launch = 0;
    int end = 0;
    bool win = false;
};

// A game session as the window runs it: one engine, matches one after the other, presses
// queued by the pointer, the recorder attached.
class Session {
public:
    Session() {
        ContentErrors errors;
        content = LoadContent(TP_FIXTURES_DIR, errors);
        EXPECT_TRUE(errors.empty()) << errors.ToString();
        engine.log().SetEchoToStderr(false);
        // The recorder below is given this same 7, which the replay must carry.
        engine.random().Seed(7);
        scene = std::make_unique<GameScene>(engine, content, SceneOptions{});
        recorder = std::make_unique<ReplayRecorder>(
            engine, *scene, 7, false, [this](const Replay& r) { replays.push_back(r); });
        // Both callbacks capture this, so a Session has to stay where it was built. JsonFloat puts
        // the numbers in the form the document uses, which lets touches be compared exactly.
        scene->controller().touchObserver = [this](PlayerPointPlacedType type,
                                                   TouchIndicatorInfo info) {
            current.touches.push_back(
                {{"frame", engine.time().frameCount - startFrame + 1},
                 {"outcome", std::string(PlayerPointPlacedTypeName(type))},
                 {"rtPose",
                  {JsonFloat(info.rtPose.x), JsonFloat(info.rtPose.y), JsonFloat(info.rtPose.z)}},
                 {"id", info.id}});
        };
    }
    ClickController& c() { return scene->controller(); }
    // Projects with the camera as it is now, so a screen size change has to come before this call.
    // The id must name a track of the level in play.
    glm::vec2 TrackScreen(const std::string& id, float d) {
        const glm::vec3 w =
            FindTrack(*c().splineContainers, id)->spline->curve().PositionAtDistance(d);
        const glm::vec3 s = engine.mainCamera()->WorldToScreenPoint(w);
        return {s.x, s.y};
    }
    // Runs frames until the match is over and then some more.
    void FinishMatch() {
        // A gameOverFrame of 0 means the match is still running. The limit of 6000 makes a match
        // that never ends fail instead of hanging the test.
        for (int i = 0; i < 6000 && c().gameOverFrame() == 0; ++i) engine.Frame();
        ASSERT_GT(c().gameOverFrame(), 0);
        for (int i = 0; i < 30; ++i) engine.Frame();
        for (const auto& [color, progress] : c().playerProgress)
            current.units[std::string(PlayerColorName(color))] = JsonFloat(progress.progress);
        for (const auto& [color, status] : c().lastResult())
            current.result.push_back(
                {{"color", std::string(PlayerColorName(color))},
                 {"percentCompleteValue", JsonFloat(status.percentCompleteValue)},
                 {"sliderValue", JsonFloat(status.sliderValue)}});
        // Engine frames become match frames counted from 1: with startFrame 1, engine frame 3 is
        // match frame 3.
        current.launch = c().launchFrame() - startFrame + 1;
        current.end = c().gameOverFrame() - startFrame + 1;
        current.win = c().lastWin();
        seen.push_back(current);
        // Without this the next match would begin with the touches of this one.
        current = SeenMatch{};
    }

    // Members are destroyed in reverse order, so the recorder goes before the scene it watches,
    // and the scene before its engine.
    ContentSet content;
    Engine engine;
    std::unique_ptr<GameScene> scene;
    std::unique_ptr<ReplayRecorder> recorder;
    std::vector<Replay> replays;
    std::vector<SeenMatch> seen;
    SeenMatch current;
    // The engine frame that counts as frame 1 of the current match. The engine's count runs on
    // across matches.
    int startFrame = 1;
};

// An empty string from ReplayMatchOptions means the replay could be turned into options. The
// content passed must be what the session played.
void ExpectSameMatch(const Replay& replay, const SeenMatch& seen, const ContentSet& content) {
    MatchOptions options;
    options.contentDir = TP_FIXTURES_DIR;
    ASSERT_EQ(ReplayMatchOptions(replay, content, options), "");
    const MatchReport report = RunMatch(options);
    const auto& doc = report.document;
    EXPECT_EQ(doc["touches"], seen.touches);
    EXPECT_EQ(doc["units"], seen.units);
    EXPECT_EQ(doc["result"], seen.result);
    EXPECT_EQ(doc["launchFrame"], seen.launch);
    EXPECT_EQ(doc["endFrame"], seen.end);
    EXPECT_EQ(doc["win"], seen.win);
}

TEST(ReplayRecorder, EachMatchOfASessionReplaysHeadlessAsItWasPlayed) {
    Session s;
    // Match 1: the first level, one point, pressed on frame 3.
    s.engine.Frame();
    s.engine.Frame();
    // Two frames have run, and a queued press is handled in the next one, so it lands on frame 3.
    s.engine.input().QueuePress(s.TrackScreen("line", 4.5f));
    s.FinishMatch();
    // A press (a button, say) lands on the frame that starts the next match: it belongs to neither.
    s.engine.input().QueuePress(glm::vec2(5.0f, 5.0f));
    s.engine.Frame();
    s.c().LoadLevelDebug(1);
    // Taken right after loading, so the frame already counted is frame 1 of the new match. The two
    // frames below are 2 and 3, and the three presses fall on 4, 5 and 6.
    s.startFrame = s.engine.time().frameCount;
    // Match 2: two points, a refused press in between, and the screen turned taller before the
    // last.
    s.engine.Frame();
    s.engine.Frame();
    s.engine.input().QueuePress(s.TrackScreen("main", 2.0f));
    s.engine.Frame();
    // Only 0.1 units from the point just placed, so it is refused, yet it must still be recorded.
    s.engine.input().QueuePress(s.TrackScreen("main", 2.1f));
    s.engine.Frame();
    // Resized before TrackScreen is called, so that the press is aimed with the new projection.
    s.scene->SetScreenSize(1080, 2340);
    s.engine.input().QueuePress(s.TrackScreen("loop", 1.0f));
    s.FinishMatch();
    // Closes the recording of the last match, so it has to come before the replays are counted.
    s.recorder->Finish();

    ASSERT_EQ(s.replays.size(), 2u);
    const Replay& first = s.replays[0];
    EXPECT_EQ(first.levelFile, "levels/line.json");
    EXPECT_EQ(first.levelIndex, 0);
    EXPECT_EQ(first.seed, 7u);
    ASSERT_EQ(first.presses.size(), 1u);
    EXPECT_EQ(first.presses[0].frame, 3);
    const Replay& second = s.replays[1];
    EXPECT_EQ(second.levelFile, "levels/network.json");
    EXPECT_EQ(second.levelIndex, 1);
    EXPECT_FALSE(second.fromRotation);
    // The stray press between the matches would make this four, or give the first replay two.
    ASSERT_EQ(second.presses.size(), 3u);
    EXPECT_EQ(second.presses[0].frame, 4);
    EXPECT_EQ(second.presses[2].frame, 6);
    // Each press keeps the screen size it was made on, since the same pixel means another point
    // once the screen is taller.
    EXPECT_EQ(second.presses[0].screen, glm::ivec2(1080, 1920));
    EXPECT_EQ(second.presses[2].screen, glm::ivec2(1080, 2340));
    ASSERT_EQ(s.seen[1].touches.size(), 3u);
    EXPECT_EQ(s.seen[1].touches[1]["outcome"], "TooClose");

    ExpectSameMatch(first, s.seen[0], s.content);
    ExpectSameMatch(second, s.seen[1], s.content);
}

// The five frames before the restart hold no press and leave no replay. FinishMatch runs once, so
// the single replay and the single seen match share index 0.
TEST(ReplayRecorder, ARestartIsANewMatchAndAMatchWithoutPressesIsNoReplay) {
    Session s;
    for (int i = 0; i < 5; ++i) s.engine.Frame();
    s.c().Restart();
    s.startFrame = s.engine.time().frameCount;
    s.engine.input().QueuePress(s.TrackScreen("line", 4.5f));
    s.FinishMatch();
    s.recorder->Finish();
    ASSERT_EQ(s.replays.size(), 1u);
    ASSERT_EQ(s.replays[0].presses.size(), 1u);
    // The restart's frame is frame 1, and the press is handled in the one after it.
    EXPECT_EQ(s.replays[0].presses[0].frame, 2);
    ExpectSameMatch(s.replays[0], s.seen[0], s.content);
}

}  // namespace
}  // namespace tp
