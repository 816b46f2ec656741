#include "game/ClickController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/spline/ShapeExtrusion.h"
#include "engine/spline/SplineFollower.h"
#include "engine/ui/UiInput.h"
#include "hud/DebugLevelPanel.h"
#include "hud/HudSnapshot.h"
#include "hud/UiManager.h"
#include "painters/MovingPair.h"
#include "support/MatchHarness.h"
#include "track/ControlPoint.h"
#include "track/GeneratorMeshData.h"
#include "track/StartPoint.h"
#include "track/TutorialPoint.h"

namespace tp {
namespace {

using test::MatchHarness;
using Outcome = PlayerPointPlacedType;

// Fixture levels (tests/fixtures): 0 "line": x -3..3 on y 0 (distance = x + 3), RED at 1;
// 1 "network": main, up, loop joined at junctions; 2 "tutorial": like line, RED at 0.5,
// tutorial points at 3 and 5. Rotation: loop, line.

struct Recorder {
    std::vector<std::pair<Outcome, TouchIndicatorInfo>> touches;
    void Attach(ClickController& c) {
        c.touchObserver = [this](Outcome o, TouchIndicatorInfo i) { touches.emplace_back(o, i); };
    }
};

TEST(ClickController, StartsLevelZeroAndReportsLevelStart) {
    MatchHarness m;
    m.Frame();
    EXPECT_EQ(m.c().levelCount, 0);
    EXPECT_EQ(m.c().curLevelPrefab, m.scene->LevelTemplate(m.content.levels[0]));
    EXPECT_EQ(m.engine.targetFrameRate, 60);
    ASSERT_EQ(m.engine.analytics().reported().size(), 1u);
    EXPECT_EQ(m.engine.analytics().reported()[0].name, "level_start");
    EXPECT_EQ(std::get<int>(m.engine.analytics().reported()[0].params[0].second), 0);
    EXPECT_TRUE(m.c().isListening);
    EXPECT_EQ(m.c().curPlayerPoint, 1);
}

TEST(ClickController, LaunchMakesTwoBallsPerStartAndAHeadOnMeetingStopsBoth) {
    MatchHarness m;
    m.Frame();
    m.PressTrack("line", 4.5f);
    m.Frame();
    ClickController& c = m.c();
    ASSERT_EQ(c.balls.size(), 4u);
    ASSERT_EQ(c.movingPair.size(), 2u);
    EXPECT_EQ(c.launchFrame(), 2);
    // Each couple leaves one spot, the first forward and the second backward.
    EXPECT_TRUE(c.balls[0]->forward);
    EXPECT_FALSE(c.balls[1]->forward);
    EXPECT_EQ(c.balls[0]->splineController->position(), c.balls[1]->splineController->position());
    EXPECT_EQ(c.balls[0]->playerColor, PlayerColor::RED);
    EXPECT_EQ(c.balls[2]->playerColor, PlayerColor::ORANGE);
    // The two balls of a launch do not stop each other at the start.
    m.Frame(3);
    for (ColorBall* b : c.balls) EXPECT_FALSE(b->endMove);
    // RED forward (1) and ORANGE backward (3) meet between 1 and 4.5.
    ASSERT_TRUE(m.RunUntilOver());
    EXPECT_TRUE(c.balls[0]->endMove);
    EXPECT_TRUE(c.balls[3]->endMove);
    // The newer ball (3) ended on the older one's spot.
    EXPECT_EQ(c.balls[3]->splineController->position(), c.balls[0]->splineController->position());
    EXPECT_NEAR(c.balls[0]->splineController->position(), 2.75f, 0.1f);
    EXPECT_TRUE(c.lastWin());
    EXPECT_EQ(m.engine.prefs().GetInt("level", -1), 1);
    // The totals twice, then one share line per colour, smallest first.
    const auto log = m.GameLog();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], log[1]);
    EXPECT_EQ(log[2].rfind("P RED ", 0), 0u);
    EXPECT_EQ(log[3].rfind("P ORANGE ", 0), 0u);
}

TEST(ClickController, PressOutcomes) {
    MatchHarness m;
    m.Frame();
    Recorder rec;
    rec.Attach(m.c());
    // Off every track.
    m.engine.input().QueuePress({5.0f, 5.0f});
    m.Frame();
    // Exactly CheckDistanceStartPoints from RED's start is too close; a hair farther is a hit.
    const glm::vec3 target = m.TrackPoint("line", 1.8f);
    const glm::vec3 screen = m.engine.mainCamera()->WorldToScreenPoint(target);
    RaycastHit hit;
    ASSERT_TRUE(
        m.engine.physics().Raycast(m.engine.mainCamera()->ScreenPointToRay(screen), hit, -5));
    const float gap = glm::distance(hit.point, m.c().playerStarts[0]->transform().position());
    m.c().CheckDistanceStartPoints = gap;
    m.engine.input().QueuePress({screen.x, screen.y});
    m.Frame();
    EXPECT_EQ(m.GameLog(), std::vector<std::string>{"CLOSE"});
    m.c().CheckDistanceStartPoints = std::nextafter(gap, 0.0f);
    m.engine.input().QueuePress({screen.x, screen.y});
    m.Frame();
    // After the last point, presses produce no outcome.
    m.PressTrack("line", 5.0f);
    m.Frame();
    ASSERT_EQ(rec.touches.size(), 3u);
    EXPECT_EQ(rec.touches[0].first, Outcome::OutOfLine);
    EXPECT_EQ(rec.touches[0].second.rtPose, glm::vec3(5.0f, 5.0f, 0.0f));
    EXPECT_EQ(rec.touches[0].second.id, -1);
    EXPECT_EQ(rec.touches[1].first, Outcome::TooClose);
    EXPECT_EQ(rec.touches[2].first, Outcome::Hit);
    EXPECT_EQ(m.c().curPlayerPoint, 0);
}

TEST(ClickController, TutorialPressesNeedTheMarkedSpots) {
    MatchHarness m(2);
    m.Frame();
    ASSERT_TRUE(m.c().tutorial);
    Recorder rec;
    rec.Attach(m.c());
    m.PressTrack("line", 1.0f);  // too close to RED (0.5): a miss, and CLOSE is logged
    m.Frame();
    m.PressTrack("line", 4.0f);  // on the track, 1 from both tutorial points
    m.Frame();
    m.PressTrack("line", 5.2f);  // within 0.5 of the second tutorial point
    m.Frame();
    m.engine.input().QueuePress({3.0f, 3.0f});  // off the track
    m.Frame();
    ASSERT_EQ(rec.touches.size(), 4u);
    EXPECT_EQ(rec.touches[0].first, Outcome::MissTutorial);
    EXPECT_EQ(rec.touches[1].first, Outcome::MissTutorial);
    EXPECT_EQ(rec.touches[2].first, Outcome::HitTutorial);
    EXPECT_EQ(rec.touches[2].second.id, 1);
    EXPECT_EQ(rec.touches[3].first, Outcome::MissTutorial);
    EXPECT_EQ(m.GameLog(), std::vector<std::string>{"CLOSE"});
    EXPECT_EQ(m.c().curPlayerPoint, 1);
    EXPECT_TRUE((*m.c().curLevelInfo->tutorialsPoint)[1]->Activated);
    EXPECT_FALSE((*m.c().curLevelInfo->tutorialsPoint)[0]->Activated);
}

TEST(ClickController, AStartOnAnOpenEndFacingOutwardStopsAtOnce) {
    MatchHarness m(std::nullopt,
                   [](ContentSet& s) { s.levelFiles[0].startPoints[0].place.distance = 0.0f; });
    m.Frame();
    m.PressTrack("line", 4.0f);
    m.Frame();
    ColorBall* outward = m.c().balls[1];
    ASSERT_FALSE(outward->forward);
    m.Frame();
    EXPECT_TRUE(outward->endMove);
    ASSERT_TRUE(m.RunUntilOver());
}

TEST(ClickController, JunctionsBranchOneBallAtAnOpenEndAndTwoElsewhere) {
    MatchHarness m(1);
    m.Frame();
    m.PressTrack("main", 5.5f);
    m.Frame();
    m.PressTrack("loop", 1.0f);
    m.Frame();
    ClickController& c = m.c();
    ASSERT_EQ(c.balls.size(), 8u);
    ASSERT_TRUE(m.RunUntilOver());
    // What branches, and how: the player's backward loop ball crosses the loop's seam, joined
    // to the top end of "up": one ORANGE ball runs down from there. RED and the player meet on
    // main just short of main:1, which neither reaches: the meeting branches up's bottom end,
    // in the colour of the ball that was met (RED, the older), one ball running up. Those two
    // meet near the bottom of up, where main:1 is still unmarked: two ORANGE balls leave it both
    // ways (the colour of the met ball again).
    SplineContainer& up = m.Track("up");
    SplineContainer& main = m.Track("main");
    ASSERT_EQ(c.balls.size(), 12u);
    ASSERT_EQ(c.movingPair.size(), 7u);
    struct Born {
        PlayerColor color;
        SplineContainer* track;
        bool forward;
    };
    const Born born[] = {{PlayerColor::ORANGE, &up, false},
                         {PlayerColor::RED, &up, true},
                         {PlayerColor::ORANGE, &main, true},
                         {PlayerColor::ORANGE, &main, false}};
    for (std::size_t i = 0; i < 4; ++i) {
        const ColorBall& b = *c.balls[8 + i];
        EXPECT_EQ(b.playerColor, born[i].color) << i;
        EXPECT_EQ(b.spline, born[i].track->spline) << i;
        EXPECT_EQ(b.forward, born[i].forward) << i;
    }
    // Singles at the ends, each in its pair's slot for its direction, the pair starting at the
    // end it came from; a couple at the inner point, forward first, neighbours of each other.
    const MovingPair& down = *c.movingPair[4];
    const MovingPair& upward = *c.movingPair[5];
    const MovingPair& both = *c.movingPair[6];
    EXPECT_EQ(down.tr1, nullptr);
    EXPECT_EQ(down.tr2, c.balls[8]);
    EXPECT_EQ(down.startPose, 1.0f);
    EXPECT_EQ(upward.tr1, c.balls[9]);
    EXPECT_EQ(upward.tr2, nullptr);
    EXPECT_EQ(upward.startPose, 0.0f);
    EXPECT_EQ(both.tr1, c.balls[10]);
    EXPECT_EQ(both.tr2, c.balls[11]);
    EXPECT_NEAR(both.startPose, 0.5f, 1e-5f);
    EXPECT_EQ(c.balls[10]->neighbour, c.balls[11]);
    EXPECT_EQ(c.balls[11]->neighbour, c.balls[10]);
    EXPECT_EQ(c.balls[8]->neighbour, nullptr);
    EXPECT_EQ(c.balls[9]->neighbour, nullptr);
    // Every point of up got used once: marked.
    for (std::size_t i = 0; i < up.spline->pointCount(); ++i)
        EXPECT_TRUE(TrackPoint(up.spline->point(i)).controlPoint.Checked);
}

// Branched balls start exactly where their followers see the junction point, so neither passes
// it again in its first steps (which would raise the junction a second time). On point 1 of the
// fixture's loop the point's relative position times the length misses its distance by a float
// step.
TEST(ClickController, BranchedBallsStartOnTheControlPointsOwnDistance) {
    MatchHarness m(1);
    m.Frame();
    m.PressTrack("main", 5.5f);
    m.Frame();
    m.PressTrack("loop", 1.0f);
    m.Frame();
    ClickController& c = m.c();
    Spline& loop = *m.Track("loop").spline;
    SplinePoint& point = loop.point(1);
    ASSERT_NE(loop.RelativeToDistance(loop.GetPointPercent(1)), loop.GetPointDistance(1))
        << "the fixture no longer shows the float step";
    const std::size_t before = c.balls.size();
    c.OnConnect(*c.balls[0], point);
    ASSERT_EQ(c.balls.size(), before + 2);
    int raised = 0;
    for (std::size_t i = before; i < c.balls.size(); ++i) {
        SplineFollower& follower = *c.balls[i]->splineController;
        EXPECT_EQ(follower.position(), loop.GetPointDistance(1)) << i;
        follower.onPoint.push_back([&](SplinePoint& p) { raised += &p == &point ? 1 : 0; });
    }
    m.Frame(3);  // the new balls get the shared speed after the frame they appear in, then move
    EXPECT_NE(c.balls[before]->splineController->position(), loop.GetPointDistance(1));
    EXPECT_EQ(raised, 0);
}

// A placed marker stands at its lifted height from the frame it is placed in, so whether a
// second press 0.78 further along the track is too close (0.8) does not depend on the frames in
// between: the marker is sqrt(0.78² + 0.25²) ≈ 0.82 away on every gap.
TEST(ClickController, APlacedMarkerIsLiftedInTheFrameItIsPlaced) {
    for (int gap : {1, 2, 3, 4}) {
        MatchHarness m(std::nullopt, [](ContentSet& s) { s.levelFiles[0].playerPointCount = 3; });
        m.Frame();
        Recorder rec;
        rec.Attach(m.c());
        m.PressTrack("line", 3.0f);
        m.Frame();
        ASSERT_EQ(m.c().playerStarts.size(), 2u);
        EXPECT_EQ(m.c().playerStarts[1]->transform().position().z, -0.25f) << "gap " << gap;
        m.Frame(gap - 1);
        m.PressTrack("line", 3.78f);
        m.Frame();
        ASSERT_EQ(rec.touches.size(), 2u) << "gap " << gap;
        EXPECT_EQ(rec.touches[1].first, Outcome::Hit) << "gap " << gap;
    }
}

TEST(ClickController, SpeedRampCountsFramesAndOvershootsByLessThanOneStep) {
    MatchHarness m;
    m.Frame();
    m.c().startSpeed = 1.0f;
    m.c().FinalSpeed = 2.0f;
    m.c().Aceleration = 0.3f;
    m.PressTrack("line", 4.5f);
    std::vector<float> speeds;
    for (int i = 0; i < 5; ++i) {
        m.Frame();
        speeds.push_back(m.c().currentSpeed);
    }
    const std::vector<float> expected{1.3f, 1.6f, 1.9f, 2.2f, 2.2f};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(speeds[i], expected[i]) << i;
}

TEST(ClickController, RotationAlternatesAndTheStepIntoItAddsTheLastAuthoredLevel) {
    // Authored: line, network, tutorial; rotation: loop, line.
    MatchHarness m(2);
    m.Frame();
    ClickController& c = m.c();
    const Template* tutorial = c.curLevelPrefab;
    c.levelCount = 3;
    c.StartNewLevel();
    EXPECT_NE(c.curLevelPrefab, tutorial);
    EXPECT_EQ(c.randLevels.size(), 3u);
    EXPECT_EQ(c.randLevels.back(), tutorial);
    EXPECT_FALSE(c.tutorial);
    // From now on the just-played template is never drawn twice in a row.
    const Template* previous = c.curLevelPrefab;
    for (int i = 0; i < 8; ++i) {
        c.StartNewLevel();
        EXPECT_NE(c.curLevelPrefab, previous);
        previous = c.curLevelPrefab;
        EXPECT_EQ(c.randLevels.size(), 3u);
    }
}

TEST(ClickController, WithTwoRotationTemplatesLevelsAlternateStrictly) {
    MatchHarness m(0, [](ContentSet& s) { s.levels.clear(); });
    m.Frame();
    ClickController& c = m.c();
    const Template* a = c.curLevelPrefab;
    std::vector<const Template*> seen;
    for (int i = 0; i < 6; ++i) {
        c.StartNewLevel();
        seen.push_back(c.curLevelPrefab);
    }
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i] == a, i % 2 == 1) << i;
}

TEST(ClickController, RestartAfterAWinReportsTheAdvancedCounterAndWaitsForPoints) {
    MatchHarness m;
    m.Frame();
    m.PressTrack("line", 4.5f);
    m.Frame();
    ASSERT_TRUE(m.RunUntilOver());
    ASSERT_TRUE(m.c().lastWin());
    m.c().Restart();
    const auto& events = m.engine.analytics().reported();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].name, "level_finish");
    EXPECT_EQ(std::get<int>(events[1].params[0].second), 0);
    EXPECT_TRUE(std::get<bool>(events[1].params[1].second));
    EXPECT_EQ(events[2].name, "level_start");
    EXPECT_EQ(std::get<int>(events[2].params[0].second), 1);
    EXPECT_FALSE(m.c().isListening);
    EXPECT_TRUE(m.c().balls.empty());
    EXPECT_EQ(m.c().curPlayerPoint, 1);
    EXPECT_EQ(m.c().playerStarts.size(), 1u);
    // The replayed level plays again; the pending result display was cancelled.
    m.Frame(120);
    EXPECT_EQ(m.c().resultShownFrame(), 0);
    EXPECT_FALSE(m.c().isListening);
    m.PressTrack("line", 4.5f);
    m.Frame();
    EXPECT_TRUE(m.c().isListening);
    ASSERT_TRUE(m.RunUntilOver());
}

TEST(ClickController, ResultPanelFollowsAfterTheDelayInRealTime) {
    for (float scale : {1.0f, 0.25f}) {
        MatchHarness m;
        m.Frame();
        m.engine.time().timeScale = scale;
        m.PressTrack("line", 4.5f);
        m.Frame();
        ASSERT_TRUE(m.RunUntilOver(20000));
        const int over = m.c().gameOverFrame();
        m.Frame(100);
        // A win shows the panel 1.5 s after the deciding frame: its 90th tween step, counting
        // that frame's own.
        EXPECT_EQ(m.c().resultShownFrame(), over + 89) << scale;
    }
}

TEST(ClickController, StartNewLevelCancelsThePendingResultDisplay) {
    MatchHarness m;
    m.Frame();
    m.PressTrack("line", 4.5f);
    m.Frame();
    ASSERT_TRUE(m.RunUntilOver());
    m.c().StartNewLevel();
    m.Frame(120);
    EXPECT_EQ(m.c().resultShownFrame(), 0);
    EXPECT_EQ(HudSnapshot(m.scene->ui())["resultPanel"], "none");
}

// Scores of one scripted match: what the player sees at the end.
std::vector<float> PlayLine(MatchHarness& m) {
    m.PressTrack("line", 4.5f);
    m.Frame();
    EXPECT_TRUE(m.RunUntilOver());
    std::vector<float> out;
    for (const auto& [color, p] : m.c().playerProgress) out.push_back(p.progress);
    out.push_back(static_cast<float>(m.c().gameOverFrame() - m.c().launchFrame()));
    return out;
}

TEST(ClickController, SameTapsSameMatchAfterPoolsWereReorderedOrOutgrown) {
    MatchHarness fresh;
    fresh.Frame();
    const std::vector<float> expected = PlayLine(fresh);

    MatchHarness reused(1);
    reused.Frame();
    reused.PressTrack("main", 5.5f);
    reused.Frame();
    reused.PressTrack("loop", 1.0f);
    reused.Frame(40);  // balls taken and branched in another order
    reused.c().LoadLevelDebug(0);
    reused.Frame();
    EXPECT_EQ(PlayLine(reused), expected);

    MatchHarness tiny(std::nullopt, [](ContentSet& s) {
        s.game.ballPool.poolCount = 1;
        s.game.extrusionPool.poolCount = 2;
    });
    tiny.Frame();
    EXPECT_EQ(PlayLine(tiny), expected);
    bool grew = false;
    for (const auto& l : tiny.capture.lines())
        grew =
            grew || (l.channel == LogChannel::Warning && l.text.find("grew") != std::string::npos);
    EXPECT_TRUE(grew);
}

TEST(ClickController, AStoredLevelBeyondTheLastAWinCanReachReadsAsZero) {
    for (int stored : {ClickController::kMaxLevelCount + 1, 2147483647}) {
        MatchHarness m(stored);
        m.Frame();
        EXPECT_EQ(m.c().levelCount, 0) << stored;
        EXPECT_EQ(m.c().curLevelPrefab, m.scene->LevelTemplate(m.content.levels[0])) << stored;
    }
    MatchHarness top(ClickController::kMaxLevelCount);
    top.Frame();
    EXPECT_EQ(top.c().levelCount, ClickController::kMaxLevelCount);
}

TEST(ClickController, AWinAtTheLastLevelNumberKeepsIt) {
    MatchHarness m;
    m.Frame();
    m.c().levelCount = ClickController::kMaxLevelCount;  // as if reached by winning
    m.PressTrack("line", 4.5f);
    m.Frame();
    ASSERT_TRUE(m.RunUntilOver());
    ASSERT_TRUE(m.c().lastWin());
    EXPECT_EQ(m.c().levelCount, ClickController::kMaxLevelCount);
    EXPECT_EQ(m.engine.prefs().GetInt("level", -1), ClickController::kMaxLevelCount);
}

// The first trail extrusion of the first track, nudged at a level start so the generator
// rebuilds the fresh level.
float RefreshNudge(MatchHarness& m) {
    return (*m.c().splineContainers).front()->extrusions.front()->extrusion->To();
}

TEST(ClickController, ALevelStartNudgesTheFirstTrailForATenthOfASecond) {
    MatchHarness m;
    m.Frame();  // the first level starts
    EXPECT_EQ(RefreshNudge(m), 0.001f);
    m.Frame(4);
    EXPECT_EQ(RefreshNudge(m), 0.001f);
    m.Frame(2);  // 0.1 s of real time after the start
    EXPECT_EQ(RefreshNudge(m), 0.0f);

    // A level start cancels the step still pending from the last one and starts its own.
    m.c().StartNewLevel();
    m.Frame(3);
    m.c().StartNewLevel();
    EXPECT_EQ(RefreshNudge(m), 0.001f);
    m.Frame(4);  // the first start's step would have come by now
    EXPECT_EQ(RefreshNudge(m), 0.001f);
    m.Frame(2);
    EXPECT_EQ(RefreshNudge(m), 0.0f);
}

TEST(ClickController, APressTheHudTakesPlacesNoPoint) {
    MatchHarness m;
    m.Frame();
    Recorder rec;
    rec.Attach(m.c());
    // The open level picker lies over the track: the press is the picker's.
    m.c().debugLevelPanel->OpenPanel(true);
    m.Frame();
    const glm::vec3 s = m.engine.mainCamera()->WorldToScreenPoint(m.TrackPoint("line", 4.5f));
    ASSERT_TRUE(m.scene->hud().input->TakesPress({s.x, s.y}));
    m.PressTrack("line", 4.5f);
    m.Frame();
    EXPECT_TRUE(rec.touches.empty());
    EXPECT_EQ(m.c().curPlayerPoint, 1);
    EXPECT_TRUE(m.c().balls.empty());
    // Closed, the same press places the point.
    m.c().debugLevelPanel->OpenPanel(false);
    m.Frame();
    ASSERT_FALSE(m.scene->hud().input->TakesPress({s.x, s.y}));
    m.PressTrack("line", 4.5f);
    m.Frame();
    ASSERT_EQ(rec.touches.size(), 1u);
    EXPECT_EQ(rec.touches[0].first, Outcome::Hit);
    EXPECT_EQ(m.c().balls.size(), 4u);
}

TEST(ClickController, NegativeStoredLevelReadsAsZero) {
    MatchHarness m(-4);
    m.Frame();
    EXPECT_EQ(m.c().levelCount, 0);
    EXPECT_EQ(m.c().curLevelPrefab, m.scene->LevelTemplate(m.content.levels[0]));
}

#ifndef NDEBUG
// A controller whose wiring was left out says which piece is missing on its first frame, before
// anything uses it.
TEST(ClickControllerDeathTest, StartNamesTheFirstPieceOfWiringThatIsMissing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Engine engine;
            engine.log().SetEchoToStderr(false);
            engine.CreateGameObject("ClickController").AddComponent<ClickController>();
            engine.Frame();
        },
        "ClickController::cam is missing");
}
#endif

}  // namespace
}  // namespace tp
