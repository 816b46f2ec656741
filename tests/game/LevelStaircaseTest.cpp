/*
 * Checks the ordering and the rule checker together: OrderStaircase arranges a made-up pool, and
 * StaircaseBreaks must find nothing to report in the tries that result. The checker is also run on
 * a hand-made sequence with known breaks, so that its silence in the first test means something.
 * Pool uses no random numbers, so equal arguments give equal pools.
 */
#include "game/LevelStaircase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tp {
namespace {

// A pool like the made levels: expected tries spread from 1.2 to 12 (evenly in ratio), an easy
// level for each idea and every sixth level showing one more.
std::vector<StairLevel> Pool(int n) {
    std::vector<StairLevel> pool{{"levels/first.json", 1.0f, true, {}},
                                 {"levels/second.json", 1.0f, true, {}}};
    for (int k = 0; k < 9; ++k)
        pool.push_back({"levels/gen/idea" + std::to_string(k) + ".json",
                        1.3f + 0.1f * static_cast<float>(k),
                        false,
                        {static_cast<LevelIdea>(k)}});
    // Stepping by 37 modulo n visits each remainder once as long as n is not a multiple of 37.
    // With n = 400, i = 1 gives 1.2 * 10^(37/400), about 1.48.
    for (int i = 0; i < n; ++i) {
        StairLevel l;
        l.file = "levels/gen/l" + std::to_string(i) + ".json";
        // Spread in ratio, not in order.
        l.tries = 1.2f * std::pow(10.0f, static_cast<float>((i * 37) % n) / static_cast<float>(n));
        if (i % 6 == 0) l.ideas = {static_cast<LevelIdea>((i / 6) % 9)};
        pool.push_back(l);
    }
    return pool;
}

TEST(LevelStaircase, AWidePoolMakesTenChaptersThatKeepEveryRule) {
    const Staircase s = OrderStaircase(Pool(400), 10, 30);
    EXPECT_TRUE(s.notes.empty()) << testing::PrintToString(s.notes);
    ASSERT_EQ(s.levels.size(), 200u);
    EXPECT_EQ(s.levels[0], "levels/first.json");
    EXPECT_EQ(s.levels[1], "levels/second.json");
    EXPECT_GE(s.randLevels.size(), 30u);
    std::vector<float> tries;
    // The staircase holds file names, so the tries are looked up in a second, identical pool.
    const std::vector<StairLevel> pool = Pool(400);
    for (const std::string& f : s.levels)
        for (const StairLevel& l : pool)
            if (l.file == f) tries.push_back(l.tries);
    EXPECT_EQ(StaircaseBreaks(tries), std::vector<std::string>{});
}

TEST(LevelStaircase, BreaksNameThePlaceAndTheRule) {
    std::vector<float> tries(40, 2.0f);
    for (int i = 0; i < 20; ++i)
        tries[static_cast<std::size_t>(i)] = 1.0f + 0.05f * static_cast<float>(i);
    tries[20] = 1.5f;  // chapter 2 starts easier than 1.95: fine
    for (int i = 21; i < 40; ++i) tries[static_cast<std::size_t>(i)] = 2.0f;  // no rest, no climb
    tries[30] = 1.2f;                                                         // one rest
    tries[35] = 5.0f;                                                         // a wall after 2
    // Places count from 1: index 35 is place 36, where 5.0 follows 2.0. Indexes 21 to 27 are seven
    // equal levels without a rest, reported at the seventh, place 28.
    const std::vector<std::string> breaks = StaircaseBreaks(tries);
    auto has = [&](const std::string& text) {
        for (const std::string& b : breaks)
            if (b.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("place 36: more than twice as hard")) << testing::PrintToString(breaks);
    EXPECT_TRUE(has("place 28: seven levels in a row")) << testing::PrintToString(breaks);
    EXPECT_FALSE(has("chapter 2 begins")) << testing::PrintToString(breaks);
    // 4.0 after 1.95 is just over twice, and chapter 1 adds no break ahead of it in the list.
    tries[20] = 4.0f;
    EXPECT_NE(StaircaseBreaks(tries)[0].find("place 21: more than twice"), std::string::npos);
}

TEST(LevelStaircase, AnIdeaNoEasyLevelShowsIsNoted) {
    std::vector<StairLevel> pool = Pool(260);
    for (StairLevel& l : pool) l.ideas.clear();
    const Staircase s = OrderStaircase(pool, 2, 10);
    EXPECT_EQ(s.notes.size(), 9u) << testing::PrintToString(s.notes);  // one per idea
    // A missing idea is noted without shortening the staircase: two chapters of twenty are still
    // filled.
    EXPECT_EQ(s.levels.size(), 40u);
}

}  // namespace
}  // namespace tp
