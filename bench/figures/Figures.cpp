// The simulation's figures for every shipped level and every stress level, one line each:
// headless match speed as a multiple of real time, median and 99th-percentile frame cost as a
// share of a 60 Hz frame, heap allocations (most in one frame, and over the match), start-up
// to the first frame, and peak memory; then the encounter pass, pairwise against nearby
// lookup, with 1024, 512 and 128 balls of the crowd level moving. Each level runs in a child
// process of its own, so its peak memory is its own. Rendering figures: trackpaint_bench
// --benchmark_filter=BM_GameFrame.
//
// `trackpaint_figures ball-frames LEVEL` plays one level (a stress level's or a shipped level's
// file name) and prints its moving ball-frames: the balls moving at the start of each frame,
// summed over the frames. Under `valgrind --tool=callgrind --collect-atstart=no` only those
// frames' steps are counted, so the instructions collected divided by that sum are the
// instructions per moving ball-frame (repeatable where time is not).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "AllocationCounter.h"
#include "game/ClickController.h"
#include "game/GameContent.h"
#include "game/GameScene.h"
#include "game/MatchRunner.h"
#include "game/ScriptedMatch.h"
#include "painters/ColorBall.h"
#include "support/PlacingTaps.h"
#include "support/StressLevels.h"

namespace {

using namespace tp;
using Clock = std::chrono::steady_clock;
constexpr double kFrameBudget = 1.0 / 60.0;  // seconds

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

void PlayLevel(const std::string& name, const MatchOptions& options, int rounds) {
    std::vector<double> frames;
    double running = 0.0, startup = 0.0;
    std::size_t most = 0, total = 0;
    std::size_t balls = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto t0 = Clock::now();
        ScriptedMatch match(options);
        if (!match.Start()) {
            std::printf("%-30s cannot start: %s\n", name.c_str(), match.Report().error.c_str());
            return;
        }
        match.Step();  // the set-up frame
        const auto t1 = Clock::now();
        if (round == 0) startup = Seconds(t0, t1);
        while (true) {
            const std::size_t before = bench::AllocationCount();
            const auto a = Clock::now();
            if (!match.Step()) break;
            const auto b = Clock::now();
            const std::size_t made = bench::AllocationCount() - before;
            // Running frames: from the launch until the match is decided.
            ClickController& c = match.scene().controller();
            if (c.launchFrame() > 0 && c.gameOverFrame() == 0) {
                frames.push_back(Seconds(a, b));
                running += Seconds(a, b);
            }
            if (round == 0) {
                most = std::max(most, made);
                total += made;
            }
            balls = std::max(balls, c.balls.size());
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double mean = frames.empty() ? 0.0 : running / static_cast<double>(frames.size());
    std::printf("%-30s %6zu %7zu %9.0f %8.4f %8.4f %6zu %7zu %8.1f %7.1f\n", name.c_str(), balls,
                frames.size() / static_cast<std::size_t>(rounds),
                mean > 0.0 ? kFrameBudget / mean : 0.0, Percentile(frames, 0.5) / kFrameBudget,
                Percentile(frames, 0.99) / kFrameBudget, most, total, startup * 1000.0,
                static_cast<double>(usage.ru_maxrss) / 1024.0);
}

std::size_t MovingBalls(const ClickController& c) {
    std::size_t moving = 0;
    for (const ColorBall* b : c.balls) moving += b->endMove ? 0 : 1;
    return moving;
}

// Both passes, timed on frozen moments of the crowd level: the first frame (half a second or
// more after the launch, when the balls of each launch have parted) with at most 1024, 512 and
// 128 balls still moving, at which a further pass stops nothing and branches nothing, so it can
// be timed again and again. The two passes take turns, and each figure is the median of the
// rounds, so a load that comes and goes touches both alike.
void EncounterPass() {
    for (const test::StressLevel& level : test::StressLevels()) {
        if (level.file.find("crowd") == std::string::npos) continue;
        ScriptedMatch match(test::StressMatch(level));
        if (!match.Start()) return;
        ClickController& c = match.scene().controller();
        std::printf("\nencounter pass, %s: pairwise against nearby lookup, ms per pass\n",
                    level.file.substr(level.file.rfind('/') + 1).c_str());
        for (const std::size_t target : {1024u, 512u, 128u}) {
            bool frozen = false;
            while (!frozen && match.Step()) {
                if (c.launchFrame() == 0 || match.frame() < c.launchFrame() + 30 ||
                    MovingBalls(c) > target)
                    continue;
                const std::size_t moving = MovingBalls(c), count = c.balls.size();
                c.encounterGridFrom = 0;
                c.ListenPoints();
                frozen = MovingBalls(c) == moving && c.balls.size() == count;
            }
            if (!frozen) break;
            constexpr int kRounds = 15;
            std::vector<double> took[2];
            for (int round = 0; round < kRounds; ++round) {
                for (int which = 0; which < 2; ++which) {
                    c.encounterGridFrom = which == 0 ? SIZE_MAX : 0;
                    const int reps = which == 0 ? 4 : 100;
                    const auto a = Clock::now();
                    for (int r = 0; r < reps; ++r) c.ListenPoints();
                    took[which].push_back(Seconds(a, Clock::now()) / reps);
                }
            }
            const double plain = Percentile(took[0], 0.5), fast = Percentile(took[1], 0.5);
            std::printf(
                "  %4zu moving of %4zu balls (frame %d): pairwise %.3f, nearby %.4f (%.1fx)\n",
                MovingBalls(c), c.balls.size(), match.frame(), plain * 1000.0, fast * 1000.0,
                plain / fast);
        }
    }
}

void BallFrames(const std::string& name, const MatchOptions& options) {
    ScriptedMatch match(options);
    if (!match.Start()) {
        std::printf("%s cannot start: %s\n", name.c_str(), match.Report().error.c_str());
        return;
    }
    match.Step();  // the set-up frame
    std::size_t ballFrames = 0, frames = 0;
    while (true) {
        const std::size_t moving = MovingBalls(match.scene().controller());
        if (moving > 0) CALLGRIND_TOGGLE_COLLECT;
        const bool more = match.Step();
        if (moving > 0) CALLGRIND_TOGGLE_COLLECT;
        if (!more) break;
        ballFrames += moving;
        frames += moving > 0 ? 1 : 0;
    }
    std::printf("%s: %zu moving ball-frames in %zu frames\n", name.c_str(), ballFrames, frames);
}

}  // namespace

int main(int argc, char** argv) {
    // `trackpaint_figures encounter`: the encounter pass alone.
    if (argc > 1 && std::string(argv[1]) == "encounter") {
        EncounterPass();
        return 0;
    }
    const bool ballFrames = argc > 2 && std::string(argv[1]) == "ball-frames";
    const int rounds = argc > 1 && !ballFrames ? std::max(1, std::atoi(argv[1])) : 3;
    ContentErrors errors;
    const ContentSet content = LoadContent(TP_SOURCE_CONTENT_DIR, errors);
    if (!errors.empty()) {
        std::fprintf(stderr, "%s", errors.ToString().c_str());
        return 2;
    }
    std::vector<std::pair<std::string, MatchOptions>> cases;
    for (std::size_t i = 0; i < content.levelFiles.size(); ++i) {
        MatchOptions o;
        o.contentDir = TP_SOURCE_CONTENT_DIR;
        o.levelFile = std::string(TP_SOURCE_CONTENT_DIR) + "/" + content.levelFileNames[i];
        o.tail = 30;
        ParseTaps(test::PlacingTaps(content.levelFiles[i], &content.records), o.taps);
        cases.emplace_back(content.levelFileNames[i], o);
    }
    for (const test::StressLevel& level : test::StressLevels())
        cases.emplace_back(level.file.substr(level.file.rfind('/') + 1), test::StressMatch(level));

    if (ballFrames) {
        for (const auto& [name, options] : cases)
            if (name == argv[2] || name.ends_with(std::string("/") + argv[2]))
                BallFrames(name, options);
        return 0;
    }
    std::printf("headless matches, %d rounds each; frame cost as a share of 16.7 ms\n", rounds);
    std::printf("%-30s %6s %7s %9s %8s %8s %6s %7s %8s %7s\n", "level", "balls", "frames", "x real",
                "median", "p99", "alloc", "allocs", "start ms", "peak MB");
    std::printf("%-30s %6s %7s %9s %8s %8s %6s %7s %8s %7s\n", "", "", "running", "time", "", "",
                "/frame", "/match", "", "");
    std::fflush(stdout);
    for (const auto& [name, options] : cases) {
        const pid_t child = fork();
        if (child == 0) {
            PlayLevel(name, options, rounds);
            std::fflush(stdout);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    EncounterPass();
    return 0;
}
