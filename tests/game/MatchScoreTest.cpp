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
        {"three: P and B1 tie above B2", Records({{C::ORANGE, 5}, {C::RED, 5}, {C::BLUE, 1}}),
         C::ORANGE},
        {"three: P and B2 tie above B1", Records({{C::ORANGE, 5}, {C::RED, 1}, {C::BLUE, 5}}),
         C::BLUE},
        {"three: B1 and B2 tie above P", Records({{C::ORANGE, 1}, {C::RED, 5}, {C::BLUE, 5}}),
         C::BLUE},
        {"three: all equal", Records({{C::ORANGE, 2}, {C::RED, 2}, {C::BLUE, 2}}), C::BLUE},
        {"four: tie goes to last inserted",
         Records({{C::ORANGE, 9}, {C::RED, 9}, {C::BLUE, 3}, {C::GREEN, 9}}), C::GREEN},
        {"four: player never wins a tie",
         Records({{C::ORANGE, 9}, {C::RED, 1}, {C::BLUE, 9}, {C::GREEN, 2}}), C::BLUE},
    };
    for (const Case& c : cases) {
        auto r = c.records;
        SortByProgress(r);
        EXPECT_EQ(r.back().color, c.winner) << c.name;
        for (std::size_t i = 1; i < r.size(); ++i)
            EXPECT_LE(r[i - 1].progress, r[i].progress) << c.name;
    }
}

TEST(MatchScore, InsertionSortKeepsEqualValuesInInsertionOrder) {
    auto r = Records({{C::ORANGE, 3}, {C::RED, 1}, {C::BLUE, 3}, {C::GREEN, 1}, {C::PINK, 2}});
    SortByProgress(r);
    const std::vector<C> order{C::RED, C::GREEN, C::PINK, C::ORANGE, C::BLUE};
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(r[i].color, order[i]);
}

TEST(MatchScore, SharesInSinglePrecisionWithTheCorrectionOnTheSmallest) {
    // Units per colour, already in ascending order, and the shares the player is shown. Each
    // share is units ÷ total × 100 in single precision; the sum runs from the largest share to
    // the smallest, and its gap to 100 goes onto the smallest. Summed the other way, the
    // smallest share of the last four cases comes out different (given in the comment).
    struct Case {
        std::vector<float> units;
        std::vector<float> shares;
    };
    const Case cases[] = {
        {{30, 70}, {30.000002f, 70.0f}},                    // sums to exactly 100: nothing added
        {{1, 1, 1}, {33.333344f, 33.333336f, 33.333336f}},  // 33.333336 each, summing to 100.00001
        {{52, 214, 285}, {9.437394f, 38.838474f, 51.724136f}},  // other way: 9.4373865
        {{2, 137, 222, 229}, {0.3389907f, 23.220339f, 37.627117f, 38.813557f}},  // 0.33898306
        {{12, 16, 53, 118, 163},
         {3.3149247f, 4.4198895f, 14.640884f, 32.596687f, 45.027626f}},  // 3.314917
        {{98, 156, 217, 257, 260},
         {9.919028f, 15.789473f, 21.963562f, 26.012146f, 26.31579f}},  // 9.919036
    };
    const C colors[] = {C::ORANGE, C::RED, C::BLUE, C::GREEN, C::PINK};
    for (const Case& c : cases) {
        std::vector<PlayerProgress> sorted;
        float total = 0.0f;
        for (std::size_t i = 0; i < c.units.size(); ++i) {
            sorted.emplace_back(colors[i], c.units[i]);
            total += c.units[i];
        }
        const std::vector<float> shares = SharesOf(sorted, total);
        ASSERT_EQ(shares.size(), c.shares.size());
        for (std::size_t i = 0; i < shares.size(); ++i)
            EXPECT_EQ(shares[i], c.shares[i])
                << "share " << i << " of " << c.units.size() << " colours, " << c.units[0]
                << " units the smallest";
    }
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
