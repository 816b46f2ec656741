#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

namespace tp {
namespace {

std::vector<std::uint32_t> Draw(Random& random, int count) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(random.NextU32());
    return out;
}

std::vector<int> DrawRange(Random& random, int count, int minInclusive, int maxExclusive) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(random.Range(minInclusive, maxExclusive));
    return out;
}

// The published output of the reference pcg32 demo, seeded with initstate 42 and initseq 54.
TEST(Random, MatchesReferenceDemoSequenceForSeedAndStream) {
    Random random(42, 54);
    const std::vector<std::uint32_t> expected = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                                 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    EXPECT_EQ(Draw(random, 6), expected);
}

// Produced by the reference algorithm with its default increment 1442695040888963407.
TEST(Random, MatchesReferenceSequenceOnDefaultStream) {
    struct Case {
        std::uint64_t seed;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {0,
         {0xe823a24e, 0x7a7ecbd9, 0x89fd6c06, 0xae646aa8, 0xcd3cf945, 0x6204b303, 0x198c8585,
          0x49fce611}},
        {42,
         {0xc2f57bd6, 0x6b07c4a9, 0x72b7b29b, 0x44215383, 0xf5af5ead, 0x68beb632, 0xcbc7312c,
          0xd5efc7d7}},
        {0xFFFFFFFFFFFFFFFFULL,
         {0xd9313036, 0xcd4b6992, 0x7b8ec69e, 0x999dd010, 0x5c4eb9ab, 0xb7673059, 0x26db5a93,
          0x560381bf}},
    };
    for (const Case& c : cases) {
        Random random(c.seed);
        EXPECT_EQ(Draw(random, 8), c.expected) << "seed " << c.seed;
    }
}

TEST(Random, DefaultConstructionIsSeedZero) {
    Random byDefault;
    Random zero(0);
    EXPECT_EQ(Draw(byDefault, 16), Draw(zero, 16));
}

TEST(Random, ReseedingRestartsTheSequence) {
    Random random(42);
    const auto first = Draw(random, 10);
    random.Seed(42);
    EXPECT_EQ(Draw(random, 10), first);
    random.Seed(42, 54);
    EXPECT_EQ(random.NextU32(), 0xa15c02b7U);
    random.Seed(42);
    EXPECT_EQ(Draw(random, 10), first);
}

TEST(Random, StreamsAndSeedsGiveDifferentSequences) {
    Random a(1);
    Random b(2);
    Random c(1, 7);
    const auto drawnA = Draw(a, 8);
    EXPECT_NE(drawnA, Draw(b, 8));
    EXPECT_NE(drawnA, Draw(c, 8));
}

// Pinned so that a change to the integer mapping shows: native and browser must agree on it.
TEST(Random, RangeMatchesReferenceMapping) {
    struct Case {
        std::uint64_t seed;
        int minInclusive;
        int maxExclusive;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {42, 0, 10, {7, 4, 4, 2, 9, 4, 7, 8, 4, 9, 7, 4}},
        {42, -5, 5, {2, -1, -1, -3, 4, -1, 2, 3, -1, 4, 2, -1}},
        {7,
         INT_MIN,
         INT_MAX,
         {-874018602, 2053818843, -386952727, 1663713063, -1518286757, 205922330}},
        // A span of 3 * 2^30 rejects a quarter of the draws, so this pins the rejection loop.
        {7,
         INT_MIN,
         1 << 30,
         {-1192384863, -827085457, -382429164, 840863135, -1826295283, -1725614653, -1855434324,
          -1179291411}},
    };
    for (const Case& c : cases) {
        Random random(c.seed);
        const int count = static_cast<int>(c.expected.size());
        EXPECT_EQ(DrawRange(random, count, c.minInclusive, c.maxExclusive), c.expected)
            << "[" << c.minInclusive << ", " << c.maxExclusive << ")";
    }
}

TEST(Random, RangeStaysInBoundsAndCoversSmallRanges) {
    struct Case {
        int minInclusive;
        int maxExclusive;
        bool expectFullCoverage;
    };
    const Case cases[] = {
        {0, 1, true},
        {0, 2, true},
        {0, 8, true},
        {-5, 5, true},
        {-10, -3, true},
        {100, 117, true},
        {INT_MIN, INT_MIN + 3, true},
        {INT_MAX - 4, INT_MAX, true},
        {INT_MIN, INT_MAX, false},
        {-1, INT_MAX, false},
        {INT_MIN, 0, false},
    };
    Random random(2024);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 4000; ++i) {
            const int v = random.Range(c.minInclusive, c.maxExclusive);
            ASSERT_GE(v, c.minInclusive) << "[" << c.minInclusive << ", " << c.maxExclusive << ")";
            ASSERT_LT(v, c.maxExclusive) << "[" << c.minInclusive << ", " << c.maxExclusive << ")";
            seen.insert(v);
        }
        if (c.expectFullCoverage) {
            const auto span = static_cast<std::int64_t>(c.maxExclusive) - c.minInclusive;
            EXPECT_EQ(static_cast<std::int64_t>(seen.size()), span)
                << "[" << c.minInclusive << ", " << c.maxExclusive << ")";
        } else {
            // A wide range drawn 4000 times repeats almost never.
            EXPECT_GT(seen.size(), 3990U) << "[" << c.minInclusive << ", " << c.maxExclusive << ")";
        }
    }
}

TEST(Random, WideRangeReachesBothSignsAndBothEnds) {
    Random random(99);
    int negatives = 0;
    int belowMinusBillion = 0;
    int aboveBillion = 0;
    constexpr int kDraws = 4000;
    for (int i = 0; i < kDraws; ++i) {
        const int v = random.Range(INT_MIN, INT_MAX);
        negatives += v < 0 ? 1 : 0;
        belowMinusBillion += v < -1'000'000'000 ? 1 : 0;
        aboveBillion += v > 1'000'000'000 ? 1 : 0;
    }
    // Expected shares: 1/2, about 0.267 and about 0.267; the margins are far beyond chance.
    EXPECT_GT(negatives, kDraws * 2 / 5);
    EXPECT_LT(negatives, kDraws * 3 / 5);
    EXPECT_GT(belowMinusBillion, kDraws / 5);
    EXPECT_GT(aboveBillion, kDraws / 5);
}

TEST(Random, DegenerateRangeReturnsMinimumAndDrawsNothing) {
    struct Case {
        int minInclusive;
        int maxExclusive;
    };
    const Case cases[] = {{5, 5}, {5, 4}, {0, 0}, {-3, -7}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MIN}};
    for (const Case& c : cases) {
        Random random(11);
        Random twin(11);
        EXPECT_EQ(random.Range(c.minInclusive, c.maxExclusive), c.minInclusive);
        EXPECT_EQ(random.NextU32(), twin.NextU32())
            << "[" << c.minInclusive << ", " << c.maxExclusive << ") consumed a draw";
    }
}

// With a span of 3 * 2^30 the two usual shortcuts are visibly biased: taking the high word
// without rejection puts half of the results on multiples of 3, and a plain modulo puts half of
// them in the lowest third. Unbiased, each share is one third.
TEST(Random, RangeIsUnbiasedForSpanThatIsNotAPowerOfTwo) {
    Random random(5);
    constexpr std::int64_t kThird = std::int64_t{1} << 30;
    constexpr int kDraws = 30000;
    int multiplesOfThree = 0;
    int lowestThird = 0;
    for (int i = 0; i < kDraws; ++i) {
        const std::int64_t offset =
            static_cast<std::int64_t>(random.Range(INT_MIN, 1 << 30)) - INT_MIN;
        multiplesOfThree += offset % 3 == 0 ? 1 : 0;
        lowestThird += offset < kThird ? 1 : 0;
    }
    // One standard deviation is about 0.0027 of the draws; the window is more than 10 of them.
    EXPECT_NEAR(static_cast<double>(multiplesOfThree) / kDraws, 1.0 / 3.0, 0.03);
    EXPECT_NEAR(static_cast<double>(lowestThird) / kDraws, 1.0 / 3.0, 0.03);
}

}  // namespace
}  // namespace tp
