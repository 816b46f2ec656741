/*
 * Runs whole matches through MatchHarness and looks at the objects behind them: the track's spare
 * extrusions, portals, the level's collected info and the object pools. A harness takes an
 * optional level index and an edit of the content, and each test runs a frame before it looks at
 * the built level. Much of what is checked is that Restart, Reset or a second Init brings changed
 * objects back to their starting state.
 */
#include <gtest/gtest.h>

#include "engine/effects/ParticleSystem.h"
#include "engine/spline/ShapeExtrusion.h"
#include "engine/spline/SplineFollower.h"
#include "pools/BallPool.h"
#include "pools/ModulePools.h"
#include "pools/StartPointPool.h"
#include "support/MatchHarness.h"
#include "track/ControlPoint.h"
#include "track/Level.h"
#include "track/Portal.h"
#include "track/StartPoint.h"
#include "track/TutorialPoint.h"

namespace tp {
namespace {

using test::MatchHarness;

TEST(SplineContainer, FourFreeExtrusionsAfterInitAndAFifthOnDemandReusedAfterRestart) {
    MatchHarness m;
    m.Frame();
    SplineContainer& line = m.Track("line");
    ASSERT_EQ(line.extrusions.size(), 4u);
    for (const auto& e : line.extrusions) {
        EXPECT_FALSE(e->isUsed);
        EXPECT_EQ(e->extrusion->From(), 0.0f);
        EXPECT_EQ(e->extrusion->Length(), 0.0f);
    }
    std::vector<GeneratorMeshData*> taken;
    // GetExtructions hands out the unused entries in order and adds one when none is left, here at
    // the fifth call. The pointers in `taken` stay good while the list grows, since the list holds
    // pointers to the entries and not the entries themselves.
    for (int i = 0; i < 5; ++i) taken.push_back(line.GetExtructions());
    EXPECT_EQ(taken[0], line.extrusions[0].get());
    EXPECT_EQ(taken[1], line.extrusions[1].get());
    EXPECT_EQ(line.extrusions.size(), 5u);
    EXPECT_EQ(taken[4], line.extrusions[4].get());
    // Two extrusions of one track share its inputs but never a module.
    EXPECT_NE(taken[0]->extrusion, taken[1]->extrusion);
    EXPECT_NE(taken[0]->createMesh, taken[1]->createMesh);
    taken[4]->extrusion->SetTo(0.5f);
    m.c().Restart();
    ASSERT_EQ(line.extrusions.size(), 5u);
    for (const auto& e : line.extrusions) {
        EXPECT_FALSE(e->isUsed);
        EXPECT_EQ(e->extrusion->To(), 0.0f);
    }
    // Five requests again, and the list stays at five: the restart freed the added extrusion for
    // reuse instead of dropping it.
    for (int i = 0; i < 5; ++i) line.GetExtructions();
    EXPECT_EQ(line.extrusions.size(), 5u);
}

TEST(SplineContainer, ResetClearsMarksAndRestoresPortalsEvenMidShrink) {
    MatchHarness m(1);
    m.Frame();
    SplinePoint& junction = m.Track("main").spline->point(1);
    Portal* portal = PortalOf(junction);
    ASSERT_NE(portal, nullptr);
    Portal* neighbour = portal->neightbour;
    // Set by hand, as no ball passes the junction in this test.
    TrackPoint(junction).controlPoint.Checked = true;
    portal->Activate();
    neighbour->OnActivated();  // replaces the neighbour's tween; the first one still runs
    m.Frame(10);
    EXPECT_LT(neighbour->transform().localScale.x, 0.5f);
    m.c().Restart();
    // A shrink lasts 36 frames, so 60 are enough for a tween that survived the restart to show in
    // the scales below.
    m.Frame(60);
    EXPECT_FALSE(TrackPoint(junction).controlPoint.Checked);
    EXPECT_FALSE(portal->activated());
    EXPECT_EQ(portal->transform().localScale, glm::vec3(0.5f));
    EXPECT_EQ(neighbour->transform().localScale, glm::vec3(0.5f));  // nothing shrinks it on
}

// Activate closes both portals of the pair but marks just the one it was called on. The neighbour
// shrinks and plays its particles, yet remains unactivated.
TEST(Portal, ActivatingClosesTheNeighbourToo) {
    MatchHarness m(1);
    m.Frame();
    Portal* a = PortalOf(m.Track("main").spline->point(1));
    Portal* b = PortalOf(m.Track("up").spline->point(0));
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->neightbour, b);
    a->Activate();
    EXPECT_TRUE(a->activated());
    EXPECT_FALSE(b->activated());
    EXPECT_TRUE(a->activateParticleSystem->isPlaying());
    EXPECT_TRUE(b->activateParticleSystem->isPlaying());
    m.Frame(36);  // 0.6 s
    EXPECT_EQ(a->transform().localScale, glm::vec3(0.0f));
    EXPECT_EQ(b->transform().localScale, glm::vec3(0.0f));
    const TweenHandle first = a->tween;
    a->Activate();  // a second time does nothing
    // An unchanged handle shows that the second call started no new tween.
    EXPECT_EQ(a->tween, first);
}

TEST(Level, InitRenumbersTutorialPointsAndResetShowsStartPointsAgain) {
    MatchHarness m(2);
    m.Frame();
    LevelInfo& info = *m.c().curLevelInfo;
    auto& points = *info.tutorialsPoint;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0]->id, 0);
    EXPECT_EQ(points[1]->id, 1);
    // Spoils the state first, so that the second Init has to number the points by their place in
    // the list again and clear the mark.
    points[0]->id = 7;
    points[1]->Activated = true;
    m.c().curLevel->Init(*m.c().meshSettings, m.c().modulepoolAction);
    EXPECT_EQ(points[0]->id, 0);
    EXPECT_FALSE(points[1]->Activated);
    StartPoint* own = info.playerStarts[0];
    own->OnStartMove();
    EXPECT_FALSE(own->gameObject().activeSelf());
    m.c().curLevel->Reset();
    EXPECT_TRUE(own->gameObject().activeSelf());
}

TEST(Level, GetLevelInfoCollectsActiveObjectsInHierarchyOrder) {
    MatchHarness m(1, [](ContentSet& s) {
        s.levelFiles[1].playerPointCount = 3;
        s.levelFiles[1].startPoints[0].active = false;  // RED's start
    });
    m.Frame();
    Level& level = *m.c().curLevel;
    // Collects again by an explicit call. RED's start is inactive and left out, which leaves BLUE
    // as the only entry, while playerPointCount comes straight from the edited level file.
    level.GetLevelInfo();
    ASSERT_EQ(level.levelInfo->containers.size(), 3u);
    EXPECT_EQ(level.levelInfo->containers[0]->gameObject().name(), "track main");
    EXPECT_EQ(level.levelInfo->containers[2]->gameObject().name(), "track loop");
    ASSERT_EQ(level.levelInfo->playerStarts.size(), 1u);
    EXPECT_EQ(level.levelInfo->playerStarts[0]->playerColor, PlayerColor::BLUE);
    EXPECT_EQ(level.levelInfo->playerPointCount, 3);
    EXPECT_FALSE(level.levelInfo->tutorialsPoint.has_value());
    EXPECT_EQ(level.levelInfo->playerColor, PlayerColor::ORANGE);
}

TEST(ObjectPool, TakeAndReturnKeepWorldPositionsAndQueueOrder) {
    MatchHarness m;
    m.Frame();
    BallPool& pool = *m.c().ballPool;
    const std::size_t idle = pool.pool.size();
    std::vector<ColorBall*> taken;
    for (int i = 0; i < 3; ++i) {
        ColorBall* b = pool.GetFromPool();
        // Each ball gets a place of its own, so the check after the return can tell that changing
        // the parent did not move it.
        b->transform().SetPosition({1.0f + static_cast<float>(i), 2.0f, 0.0f});
        taken.push_back(b);
    }
    EXPECT_EQ(pool.lentCount(), 3u);
    EXPECT_EQ(taken[0]->transform().parent(), nullptr);
    ColorBall* headBefore = pool.pool.front();
    pool.Reset();
    EXPECT_EQ(pool.lentCount(), 0u);
    ASSERT_EQ(pool.pool.size(), idle);
    // Behind the idle ones, the last taken first.
    EXPECT_EQ(pool.pool.front(), headBefore);
    // Balls leave from the front and come back at the end, last taken first. With 10 idle at the
    // start, taken[2] ends at index 7, taken[1] at 8 and taken[0] at 9, and the front is still the
    // ball that was next in line.
    EXPECT_EQ(pool.pool[idle - 1], taken[0]);
    EXPECT_EQ(pool.pool[idle - 3], taken[2]);
    for (int i = 0; i < 3; ++i) {
        ColorBall* b = taken[static_cast<std::size_t>(i)];
        EXPECT_EQ(b->transform().parent(), pool.parent);
        EXPECT_EQ(b->transform().position(), glm::vec3(1.0f + static_cast<float>(i), 2.0f, 0.0f));
        EXPECT_EQ(b->transform().localScale, glm::vec3(0.0f));
        EXPECT_FALSE(b->isMoving());
        EXPECT_EQ(b->splineController->speed, 0.0f);
    }
    pool.Reset();  // nothing lent: nothing changes
    EXPECT_EQ(pool.pool.size(), idle);
}

TEST(ObjectPool, AnEmptyPoolGrowsByAPreparedCopyAndWarns) {
    MatchHarness m(std::nullopt, [](ContentSet& s) { s.game.meshOutputPool.poolCount = 0; });
    // The level needs four outputs per track: every one came from growth.
    m.Frame();
    CreateMeshPool& pool = *m.c().createMeshPool;
    EXPECT_EQ(pool.lentCount(), 4u);
    // Outputs made by growth must be set up like those made in advance, here with shadows off.
    for (const auto& [t, output] : pool.activeBulletsDic) {
        EXPECT_FALSE(output->castShadows);
        EXPECT_FALSE(output->receiveShadows);
    }
    int warnings = 0;
    for (const auto& l : m.capture.lines()) warnings += l.channel == LogChannel::Warning;
    // One warning for each copy added: four outputs for the single track of this level.
    EXPECT_EQ(warnings, 4);
}

}  // namespace
}  // namespace tp
