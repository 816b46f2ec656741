/*
 * Tests the derived data ShapeInput keeps for a 2D cross-section: the points, one unit normal per
 * point, and the texture coordinate across it. Each test adds the component to an object of a
 * fresh Engine, then reads either the default section or one handed to SetPoints. Expected values
 * are small enough to work out by hand.
 */
#include "engine/spline/ShapeInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace tp {
namespace {

TEST(ShapeInput, TheDefaultSectionIsARoundedBandOnTheSurface) {
    Engine engine;
    auto& shape = engine.CreateGameObject().AddComponent<ShapeInput>();
    const auto& p = shape.points();
    ASSERT_EQ(p.size(), static_cast<std::size_t>(ShapeInput::kDefaultPoints));
    EXPECT_FALSE(shape.closed());
    EXPECT_EQ(p.front(), glm::vec2(-0.5f * ShapeInput::kDefaultWidth, 0.0f));
    EXPECT_EQ(p.back(), glm::vec2(0.5f * ShapeInput::kDefaultWidth, 0.0f));
    // Index size/2 is the apex of a left-right symmetric section only when the point count is odd.
    EXPECT_NEAR(p[p.size() / 2].y, ShapeInput::kDefaultHeight, 1e-6f);
    for (std::size_t i = 0; i < p.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(p[i].y, 0.0f);  // never behind the track
        if (i > 0) {
            EXPECT_GT(p[i].x, p[i - 1].x);  // left to right over the top
        }
        // On a half ellipse the normal points away from the centre.
        EXPECT_GT(glm::dot(shape.normals()[i], p[i]), 0.0f);
        EXPECT_NEAR(glm::length(shape.normals()[i]), 1.0f, 1e-6f);
    }
    EXPECT_EQ(shape.normals()[p.size() / 2], glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(shape.across().front(), 0.0f);
    EXPECT_EQ(shape.across().back(), 1.0f);
}

TEST(ShapeInput, NormalsPointOutOfAClockwiseOutline) {
    struct Case {
        std::string what;
        std::vector<glm::vec2> points;
        bool closed;
        std::vector<glm::vec2> normals;
    };
    // Each component of a unit vector at 45 degrees. The roof's end points have one edge, so they
    // take its normal; its peak averages (-d, d) and (d, d) into (0, 1).
    const float d = std::sqrt(0.5f);
    const std::vector<Case> cases = {
        {"flat", {{-1, 0}, {0, 0}, {1, 0}}, false, {{0, 1}, {0, 1}, {0, 1}}},
        {"roof", {{-1, 0}, {0, 1}, {1, 0}}, false, {{-d, d}, {0, 1}, {d, d}}},
        {"square",
         {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}},
         true,
         {{-d, -d}, {-d, d}, {d, d}, {d, -d}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        auto& shape = engine.CreateGameObject().AddComponent<ShapeInput>();
        shape.SetPoints(c.points, c.closed);
        // Stops here on a size mismatch, since the loop below indexes both lists.
        ASSERT_EQ(shape.normals().size(), c.normals.size());
        for (std::size_t i = 0; i < c.normals.size(); ++i) {
            EXPECT_NEAR(shape.normals()[i].x, c.normals[i].x, 1e-6f) << i;
            EXPECT_NEAR(shape.normals()[i].y, c.normals[i].y, 1e-6f) << i;
        }
    }
}

TEST(ShapeInput, TextureRunsAlongTheOutline) {
    Engine engine;
    auto& shape = engine.CreateGameObject().AddComponent<ShapeInput>();
    shape.SetPoints({{0, 0}, {1, 0}, {3, 0}}, false);
    // Edges of 1 and 2 add up to 3, so the middle point sits at 1/3.
    EXPECT_EQ(shape.across(), (std::vector<float>{0.0f, 1.0f / 3.0f, 1.0f}));
    // Closed: the closing edge counts, so the last point stays below 1.
    shape.SetPoints({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true);
    EXPECT_EQ(shape.across(), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
}

}  // namespace
}  // namespace tp
