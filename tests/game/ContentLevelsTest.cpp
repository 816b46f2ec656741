// Every shipped level can be played to its end: points placed where a player could place them
// (on the tutorial marks in a tutorial), and the match finishes with a result.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "support/MatchHarness.h"
#include "support/Sweep.h"
#include "track/StartPoint.h"
#include "track/TutorialPoint.h"

namespace tp {
namespace {

using test::MatchHarness;

// A point on some track clear of every start point so far.
std::optional<glm::vec3> FreeSpot(MatchHarness& m) {
    const float clearance = m.c().CheckDistanceStartPoints + 0.3f;
    for (SplineContainer* t : *m.c().splineContainers) {
        const SplineCurve& curve = t->spline->curve();
        for (float d = 0.6f; d < curve.Length() - 0.6f; d += 0.25f) {
            const glm::vec3 p = curve.PositionAtDistance(d);
            bool clear = true;
            for (StartPoint* s : m.c().playerStarts)
                clear = clear && glm::distance(s->transform().position(), p) > clearance;
            if (clear) return p;
        }
    }
    return std::nullopt;
}

TEST(ContentLevels, EveryLevelPlaysToItsEnd) {
    ContentErrors errors;
    const ContentSet content = LoadContent(TP_SOURCE_CONTENT_DIR, errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    // Authored and rotation levels alike, each as the only authored level.
    for (const std::size_t i : test::SweepIndices(content.levelFiles.size(), 4)) {
        MatchHarness m(
            0, [i](ContentSet& s) { s.levels = {static_cast<int>(i)}; }, TP_SOURCE_CONTENT_DIR);
        m.Frame();
        const LevelFile& file = content.levelFiles[i];
        for (int k = 0; k < file.playerPointCount; ++k) {
            std::optional<glm::vec3> spot;
            if (m.c().tutorial)
                spot = (*m.c().curLevelInfo->tutorialsPoint)[static_cast<std::size_t>(k)]
                           ->transform()
                           .position();
            else
                spot = FreeSpot(m);
            ASSERT_TRUE(spot) << file.file << ": no free spot for point " << k;
            m.PressWorld(*spot);
            m.Frame();
        }
        EXPECT_EQ(m.c().curPlayerPoint, 0) << file.file;
        EXPECT_TRUE(m.RunUntilOver(60 * 120)) << file.file << " did not end";
        EXPECT_GT(m.c().allPoints, 0.0f) << file.file;
    }
}

}  // namespace
}  // namespace tp
