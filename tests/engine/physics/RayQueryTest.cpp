/*
 * Sends rays at one fixed triangle and one fixed box, with a table of cases for each shape and a
 * single test body that takes the cases one at a time. A case's description becomes both its test
 * name and its failure message. Distances are compared in double precision although the inputs are
 * floats. A separate test at the end covers which rays count as valid at all.
 */
#include "engine/physics/RayQuery.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace tp {
namespace {

// Test names from the case descriptions.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = info.param.what;
    // GoogleTest takes only letters, digits and underscores in these names, so "from behind
    // (two-sided)" becomes from_behind__two_sided_. Descriptions that differ only in punctuation
    // would clash.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

constexpr float kInf = std::numeric_limits<float>::infinity();

// Right triangle with legs of 2 along x and y, in the plane z = 5.
const glm::vec3 kA{0, 0, 5}, kB{0, 2, 5}, kC{2, 0, 5};

struct TriangleCase {
    const char* what;
    glm::vec3 origin;
    glm::vec3 direction;
    bool hit;
    double distance;
};

class RayQueryTriangle : public ::testing::TestWithParam<TriangleCase> {};

TEST_P(RayQueryTriangle, MeetsTheTriangleExactlyWhereExpected) {
    const TriangleCase& c = GetParam();
    const RayQuery ray(c.origin, c.direction);
    ASSERT_TRUE(ray.valid());
    // Starts at a value no case expects, so a reported hit that leaves the distance unwritten
    // fails the comparison.
    double d = -1.0;
    ASSERT_EQ(ray.HitsTriangle(kA, kB, kC, d), c.hit) << c.what;
    if (c.hit) {
        EXPECT_NEAR(d, c.distance, 1e-12) << c.what;
    }
}

// The hypotenuse is the line x + y = 2: (1, 1) lies on it and hits, (1, 1.0001) is past it and
// misses. The slanted ray climbs 4 while moving 3 in x, landing at (0.5, 0.5, 5) after a length of
// 5. A direction of length 10 still gives 5, as the distance is in world units.
INSTANTIATE_TEST_SUITE_P(
    Cases, RayQueryTriangle,
    ::testing::Values(
        TriangleCase{"inside", {0.5f, 0.5f, 0}, {0, 0, 1}, true, 5.0},
        TriangleCase{"from behind (two-sided)", {0.5f, 0.5f, 9}, {0, 0, -1}, true, 4.0},
        TriangleCase{"on a leg", {1, 0, 0}, {0, 0, 1}, true, 5.0},
        TriangleCase{"on the hypotenuse", {1, 1, 0}, {0, 0, 1}, true, 5.0},
        TriangleCase{"on a corner", {2, 0, 0}, {0, 0, 1}, true, 5.0},
        TriangleCase{"just past the hypotenuse", {1.0f, 1.0001f, 0}, {0, 0, 1}, false, 0},
        TriangleCase{"just past a leg", {1.0f, -0.0001f, 0}, {0, 0, 1}, false, 0},
        TriangleCase{"triangle behind the origin", {0.5f, 0.5f, 6}, {0, 0, 1}, false, 0},
        TriangleCase{"origin on the surface", {0.5f, 0.5f, 5}, {0, 0, 1}, true, 0.0},
        TriangleCase{"parallel in its plane", {-1, 0.5f, 5}, {1, 0, 0}, false, 0},
        TriangleCase{"slanted 3-4-5", {-2.5f, 0.5f, 1}, {3, 0, 4}, true, 5.0},
        TriangleCase{"unnormalised direction", {0.5f, 0.5f, 0}, {0, 0, 10}, true, 5.0}),
    CaseName<TriangleCase>);

struct BoxCase {
    const char* what;
    glm::vec3 origin;
    glm::vec3 direction;
    float maxDistance;
    bool hit;
    double entry;
};

class RayQueryBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(RayQueryBox, ClosedBoxTest) {
    const BoxCase& c = GetParam();
    const Bounds box{{-1, -1, 2}, {1, 1, 4}};
    const RayQuery ray(c.origin, c.direction);
    double entry = -1.0;
    ASSERT_EQ(ray.HitsBox(box, c.maxDistance, entry), c.hit) << c.what;
    if (c.hit) {
        EXPECT_NEAR(entry, c.entry, 1e-12) << c.what;
    }
}

// The grazing ray moves equally in x and -y, reaching the edge at (-1, -1) after the square root
// of 2; started 0.01 further left it arrives at y = -1.01 and misses. The distance limit is
// inclusive: 2.0 still meets the face at z = 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, RayQueryBox,
    ::testing::Values(
        BoxCase{"straight in", {0, 0, 0}, {0, 0, 1}, kInf, true, 2.0},
        BoxCase{"origin inside", {0, 0, 3}, {0, 0, 1}, kInf, true, 0.0},
        BoxCase{"box behind", {0, 0, 5}, {0, 0, 1}, kInf, false, 0},
        BoxCase{"parallel along a face", {1, 0, 0}, {0, 0, 1}, kInf, true, 2.0},
        BoxCase{"parallel along an edge", {1, -1, 0}, {0, 0, 1}, kInf, true, 2.0},
        BoxCase{"parallel just outside", {1.001f, 0, 0}, {0, 0, 1}, kInf, false, 0},
        BoxCase{"flat face at limit", {0, 0, 0}, {0, 0, 1}, 2.0f, true, 2.0},
        BoxCase{"short of the box", {0, 0, 0}, {0, 0, 1}, 1.99f, false, 0},
        BoxCase{"corner diagonal", {-2, -2, 1}, {1, 1, 1}, kInf, true, std::sqrt(3.0)},
        // Across an edge of the box, touching it only there, or just missing it.
        BoxCase{"grazing an edge", {-2, 0, 3}, {1, -1, 0}, kInf, true, std::sqrt(2.0)},
        BoxCase{"past an edge", {-2.01f, 0, 3}, {1, -1, 0}, kInf, false, 0}),
    CaseName<BoxCase>);

TEST(RayQuery, InvalidRaysMeetNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& [origin, direction] :
         {std::pair{glm::vec3(0), glm::vec3(0)}, std::pair{glm::vec3(0), glm::vec3(nan, 0, 1)},
          std::pair{glm::vec3(nan, 0, 0), glm::vec3(0, 0, 1)},
          std::pair{glm::vec3(0), glm::vec3(kInf, 0, 0)}})
        EXPECT_FALSE(RayQuery(origin, direction).valid());
    // Squared, 1e-20 is 1e-40, below the smallest normal float, yet such a direction must still
    // count as usable.
    EXPECT_TRUE(RayQuery({0, 0, 0}, {0, 0, 1e-20f}).valid());
}

}  // namespace
}  // namespace tp
