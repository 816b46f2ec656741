#include "platform/window/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace tp {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Runs a loop that wakes at the given times and returns the frames owed at each.
std::vector<int> Owed(FramePacer& pacer, const std::vector<double>& times) {
    std::vector<int> out;
    for (double t : times) out.push_back(pacer.Advance(t));
    return out;
}

std::vector<double> Ticks(double start, double step, int count) {
    std::vector<double> out;
    for (int i = 0; i < count; ++i) out.push_back(start + step * i);
    return out;
}

int Sum(const std::vector<int>& v) {
    int s = 0;
    for (int x : v) s += x;
    return s;
}

TEST(FramePacer, TheFirstCallOwesOneFrame) {
    FramePacer pacer;
    EXPECT_EQ(pacer.Advance(100.0), 1);
    EXPECT_EQ(pacer.Advance(100.0), 0);
    EXPECT_NEAR(pacer.WaitTime(100.0), kFrame - 0.002, 1e-9);
}

struct DisplayCase {
    const char* what;
    double refresh;  // seconds between wake-ups
    int wakeUps;
    std::vector<int> firstOwed;  // frames owed at the first few wake-ups
};

class FramePacerDisplays : public ::testing::TestWithParam<DisplayCase> {};

// Whatever the display, the game runs 60 frames per second of wall clock.
TEST_P(FramePacerDisplays, GameTimeFollowsTheWallClock) {
    const DisplayCase& c = GetParam();
    FramePacer pacer;
    const auto owed = Owed(pacer, Ticks(5.0, c.refresh, c.wakeUps));
    for (std::size_t i = 0; i < c.firstOwed.size(); ++i)
        EXPECT_EQ(owed[i], c.firstOwed[i]) << c.what << " at " << i;
    const double elapsed = c.refresh * (c.wakeUps - 1);
    EXPECT_NEAR(Sum(owed), elapsed / kFrame, 1.01) << c.what;
    EXPECT_EQ(pacer.droppedFrames(), 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FramePacerDisplays,
    ::testing::Values(DisplayCase{"60 Hz", kFrame, 600, {1, 1, 1, 1, 1, 1}},
                      DisplayCase{"30 Hz", 2.0 * kFrame, 300, {1, 2, 2, 2, 2}},
                      DisplayCase{"120 Hz", kFrame / 2.0, 1200, {1, 0, 1, 0, 1, 0}},
                      DisplayCase{"144 Hz", 1.0 / 144.0, 1440, {1, 0, 0, 1}},
                      DisplayCase{"50 Hz", 1.0 / 50.0, 500, {1, 1, 1, 1, 1, 2}}),
    [](const auto& param) {
        std::string name = param.param.what;
        name.erase(name.find(' '), 1);
        return name;
    });

TEST(FramePacer, RefreshJitterStillGivesOneFramePerRefresh) {
    FramePacer pacer;
    std::vector<double> times;
    for (int i = 0; i < 600; ++i) times.push_back(i * kFrame + ((i % 3) - 1) * 0.0015);
    const auto owed = Owed(pacer, times);
    for (std::size_t i = 0; i < owed.size(); ++i) ASSERT_EQ(owed[i], 1) << i;
}

TEST(FramePacer, AStallRunsAFewFramesAndDropsTheRest) {
    FramePacer pacer(kFrame, 4);
    EXPECT_EQ(pacer.Advance(0.0), 1);
    EXPECT_EQ(pacer.Advance(kFrame), 1);
    // Drawing took a whole second.
    EXPECT_EQ(pacer.Advance(1.0 + kFrame), 4);
    EXPECT_GT(pacer.droppedFrames(), 50);
    // Afterwards frames come one per refresh again.
    const auto owed = Owed(pacer, Ticks(1.0 + 2.0 * kFrame, kFrame, 10));
    for (int o : owed) EXPECT_EQ(o, 1);
}

// A hidden browser tab gets no animation frames; shown again, the game goes on where it was.
TEST(FramePacer, ARestartOwesNothingForTheTimeAway) {
    FramePacer pacer(kFrame, 4);
    EXPECT_EQ(Sum(Owed(pacer, Ticks(0.0, kFrame, 30))), 30);
    pacer.Restart();
    EXPECT_EQ(pacer.Advance(600.0), 1);
    EXPECT_EQ(pacer.Advance(600.0 + kFrame / 2.0), 0);
    EXPECT_EQ(Owed(pacer, Ticks(600.0 + kFrame, kFrame, 5)), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(pacer.droppedFrames(), 0);
}

TEST(FramePacer, ASmallDelayIsCaughtUpInFull) {
    FramePacer pacer(kFrame, 4);
    pacer.Advance(0.0);
    EXPECT_EQ(pacer.Advance(3.0 * kFrame), 3);
    EXPECT_EQ(pacer.Advance(4.0 * kFrame), 1);
    EXPECT_EQ(pacer.droppedFrames(), 0);
}

TEST(FramePacer, WaitTimeCountsDownToTheNextFrame) {
    FramePacer pacer(kFrame, 4, 0.0);
    EXPECT_EQ(pacer.WaitTime(0.0), 0.0);  // not started: go at once
    pacer.Advance(0.0);
    EXPECT_NEAR(pacer.WaitTime(0.0), kFrame, 1e-12);
    EXPECT_NEAR(pacer.WaitTime(0.01), kFrame - 0.01, 1e-12);
    EXPECT_EQ(pacer.WaitTime(0.5), 0.0);
}

}  // namespace
}  // namespace tp
