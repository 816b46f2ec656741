#include "game/MatchScore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tp {
namespace {

using C = PlayerColor;

std::vector<PlayerProgress> Records(std::initializer_list<std::pair<C, float>> list) {
    std::vector<PlayerProgress> out;
    for (auto [c, p] : list) out.emplace_back(c, p);
    return out;
}

// The winner is the last record after sorting; ties follow the sort's exchange rules.
TEST(MatchScore, WinnerOfTiesFollowsTheExchangeRules) {
    struct Case {
        const char* name;
        std::vector<PlayerProgress> records;  // insertion order: player first
        C winner;
    };
    const Case cases[] = {
        {"strict leader wins", Records({{C::ORANGE, 70}, {C::RED, 30}}), C::ORANGE},
        {"two-way tie: inserted last", Records({{C::ORANGE, 50}, {C::RED, 50}}), C::RED},
        {"three: P and B1 tie above B2", Records({{C::ORANGE, 5}, {C::RED, 5}, {C::BLUE, 1}}), C::ORANGE},
        {"three: P and B2 tie above B1", Records({{C::ORANGE, 5}, {C::RED, 1}, {C::BLUE, 5}}), C::BLUE},
        {"three: B1 and B2 tie above P", Records({{C::ORANGE, 1}, {C::RED, 5}, {C::BLUE, 5}}), C::BLUE},
        {"three: all equal", Records({{C::ORANGE, 2}, {C::RED, 2}, {C::BLUE, 2}}), C::BLUE},
        {"four: tie goes to last inserted", Records({{C::ORANGE, 9}, {C::RED, 9}, {C::BLUE, 3}, {C::GREEN, 9}}), C::GREEN},
        {"four: player never wins a tie", Records({{C::ORANGE, 9}, {C::RED, 1}, {C::BLUE, 9}, {C::GREEN, 2}}), C::BLUE},
    };
    for (const Case& c : cases) {
        auto r = c.records;
        SortByProgress(r);
        EXPECT_EQ(r.back().color, c.winner) << c.name;
        for (std::size_t i = 1; i < r.size(); ++i) EXPECT_LE(r[i - 1].progress, r[i].progress) << c.name;
    }
}

TEST(MatchScore, InsertionSortKeepsEqualValuesInInsertionOrder) {
    auto r = Records({{C::ORANGE, 3}, {C::RED, 1}, {C::BLUE, 3}, {C::GREEN, 1}, {C::PINK, 2}});
    SortByProgress(r);
    const std::vector<C> order{C::RED, C::GREEN, C::PINK, C::ORANGE, C::BLUE};
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(r[i].color, order[i]);
}

TEST(MatchScore, SharesInSinglePrecisionWithTheCorrectionOnTheSmallest) {
    // 30 and 70: in single precision 30.000002 and 70, summing to exactly 100: nothing added.
    auto two = Records({{C::RED, 30}, {C::ORANGE, 70}});
    auto s2 = SharesOf(two, 100.0f);
    EXPECT_EQ(s2[0], 30.000002f);
    EXPECT_EQ(s2[1], 70.0f);
    // Three colours with one unit each: 33.333336 each, summing to 100.0000076 from the last
    // share to the first; the difference goes onto the first.
    auto three = Records({{C::ORANGE, 1}, {C::RED, 1}, {C::BLUE, 1}});
    auto s3 = SharesOf(three, 3.0f);
    const float each = 1.0f / 3.0f * 100.0f;
    EXPECT_EQ(s3[1], each);
    EXPECT_EQ(s3[2], each);
    float sum = 0.0f;
    for (int i = 2; i >= 0; --i) sum += each;
    EXPECT_NE(sum, 100.0f);
    EXPECT_EQ(s3[0], each + std::fabs(100.0f - sum));
}

TEST(MatchScore, BarsFillAbsolutelyUntilTheLeaderHasAHundredThenRelatively) {
    auto below = Records({{C::RED, 30}, {C::ORANGE, 99}});
    EXPECT_EQ(BarValue(below, 0), 0.3f);
    EXPECT_EQ(BarValue(below, 1), 0.99f);
    auto at = Records({{C::RED, 30}, {C::ORANGE, 100}});
    EXPECT_EQ(BarValue(at, 0), 0.3f);
    EXPECT_EQ(BarValue(at, 1), 1.0f);
    auto above = Records({{C::RED, 50}, {C::ORANGE, 200}});
    EXPECT_EQ(BarValue(above, 0), 0.25f);
    EXPECT_EQ(BarValue(above, 1), 1.0f);
}

TEST(MatchScore, NothingCountedGivesTheWinnerAHundredAndNoNaN) {
    auto r = Records({{C::ORANGE, 0}, {C::RED, 0}});
    auto s = SharesOf(r, 0.0f);
    EXPECT_EQ(s[0], 0.0f);
    EXPECT_EQ(s[1], 100.0f);
}

}  // namespace
}  // namespace tp
