// A match that nothing draws skips trail meshes and particles, and plays out exactly as a drawn
// one: the same document, frame by frame, on the golden fixture and on every shipped level.
#include <gtest/gtest.h>

#include "engine/content/JsonWriter.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/spline/MeshGenerator.h"
#include "game/GameContent.h"
#include "game/ScriptedMatch.h"
#include "support/FrameState.h"
#include "support/PlacingTaps.h"
#include "support/Sweep.h"

namespace tp {
namespace {

// Sums the rebuild counters of the mesh generators found under the engine's root objects. The sum
// is meant to be compared within one engine.
std::uint64_t Rebuilds(Engine& engine) {
    std::uint64_t n = 0;
    for (GameObject* root : engine.RootObjects())
        for (const MeshGenerator* g : root->GetComponentsInChildren<MeshGenerator>(true))
            n += g->rebuildCount();
    return n;
}

// Steps two matches with the same options side by side, one drawn and one not, and compares them
// after each step. This way a difference is reported at the frame where it first shows, not just
// in the final documents.
void ExpectSamePlay(MatchOptions options, const std::string& name) {
    options.drawn = true;
    ScriptedMatch drawn(options);
    options.drawn = false;
    ScriptedMatch headless(options);
    ASSERT_TRUE(drawn.Start()) << drawn.Report().error;
    ASSERT_TRUE(headless.Start());
    // The headless count is compared with its value after Start(), not with zero, so meshes built
    // while the level is set up are not held against the run.
    const std::uint64_t headlessRebuildsAtStart = Rebuilds(headless.engine());
    while (true) {
        const bool a = drawn.Step();
        const bool b = headless.Step();
        // Once both results are known to be equal, testing one of them is enough to end the loop
        // for both matches.
        ASSERT_EQ(a, b) << name << " frame " << drawn.frame();
        if (!a) break;
        // The whole document every 20 frames; balls and units every frame.
        const bool document = drawn.frame() % 20 == 0;
        ASSERT_EQ(test::FrameState(drawn, document), test::FrameState(headless, document))
            << name << " frame " << drawn.frame();
    }
    EXPECT_EQ(DumpJson(drawn.Report().document), DumpJson(headless.Report().document)) << name;
    EXPECT_EQ(drawn.Report().exitCode, 0) << name;
    // Without this, the next check would prove little: a level whose drawn run builds no trails
    // would pass headless too.
    EXPECT_GT(Rebuilds(drawn.engine()), 0u) << name;
    EXPECT_EQ(Rebuilds(headless.engine()), headlessRebuildsAtStart)
        << name << ": trails were built headless";
}

TEST(VisualsOff, GoldenMatchPlaysAlikeDrawnOrNot) {
    MatchOptions o;
    o.contentDir = TP_FIXTURES_DIR;
    ASSERT_EQ(ParseTaps({{true, "line:4.5@2"}}, o.taps), "");
    ExpectSamePlay(o, "golden");
}

TEST(VisualsOff, EveryShippedLevelPlaysAlikeDrawnOrNot) {
    ContentErrors errors;
    const ContentSet content = LoadContent(TP_SOURCE_CONTENT_DIR, errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    for (const std::size_t i : test::SweepIndices(content.levelFiles.size(), 3)) {
        // levelFiles and levelFileNames are read with the same index and must stay parallel, or
        // the taps would be worked out for one level and played on another.
        const LevelFile& level = content.levelFiles[i];
        MatchOptions o;
        o.contentDir = TP_SOURCE_CONTENT_DIR;
        o.levelFile = std::string(TP_SOURCE_CONTENT_DIR) + "/" + content.levelFileNames[i];
        o.tail = 20;
        ASSERT_EQ(ParseTaps(test::PlacingTaps(level, &content.records), o.taps), "");
        ExpectSamePlay(o, level.file);
    }
}

}  // namespace
}  // namespace tp
