// Many matches in one process, as a long session of play would have them: level starts, replays
// and picks from the level picker over every shipped level, with random presses (some of them
// far off the screen). Nothing may crash, every level start finds the pools whole, and memory
// stays flat.
//
// TP_SOAK_MATCHES sets the number of matches (default 40): scripts/test.sh runs 2,000 from the
// release build. From 200 matches on, a build without the sanitizers (whose quarantine holds on
// to freed memory) also checks the memory: peak RSS after the last match within 1 MB of after the
// first 100. TP_SOAK_TRACE=1 prints the resident size and the live heap every 100 matches.
#include <gtest/gtest.h>
#include <sys/resource.h>
#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/prctl.h>
#endif

#include <cstdlib>
#include <random>
#include <string>

#include "engine/scene/Template.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/spline/Spline.h"
#include "game/ClickController.h"
#include "pools/BallPool.h"
#include "pools/ModulePools.h"
#include "pools/StartPointPool.h"
#include "support/MatchHarness.h"
#include "track/LevelInfo.h"
#include "track/TutorialPoint.h"

namespace tp {
namespace {

using test::MatchHarness;

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Bytes the program holds on the heap now, apart from what the allocator keeps for reuse: the
// resident size can grow from the allocator's retention alone, this only from the program.
long LiveHeapKb() {
#if defined(__GLIBC__)
    return static_cast<long>(mallinfo2().uordblks / 1024);
#else
    return 0;
#endif
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

int SoakMatches() {
    const char* text = std::getenv("TP_SOAK_MATCHES");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 40;
}

template <class Pool>
void ExpectWhole(const Pool& pool, std::size_t lent, const std::string& name, int match) {
    EXPECT_EQ(pool.lentCount(), lent) << name << ", match " << match;
    EXPECT_EQ(pool.pool.size() + pool.lentCount(), static_cast<std::size_t>(pool.poolCount))
        << name << " lost or grew objects, match " << match;
}

// After a level start or a replay: no ball and no start point lent, and no object lost. A level
// start also takes every trail module back but those of the live level's tracks (four trail
// extrusions each); a replay keeps the ones its tracks took during the match.
void ExpectPoolsWhole(MatchHarness& m, bool levelStart, int match) {
    ClickController& c = m.c();
    ExpectWhole(*c.ballPool, 0, "balls", match);
    ExpectWhole(*c.startPointPool, 0, "start points", match);
    const std::size_t modules =
        levelStart ? 4 * c.splineContainers->size() : c.extrusionPool->lentCount();
    ExpectWhole(*c.extrusionPool, modules, "extrusions", match);
    ExpectWhole(*c.meshPool, modules, "volume meshes", match);
    ExpectWhole(*c.createMeshPool, modules, "mesh outputs", match);
}

TEST(Soak, MatchAfterMatchInOneProcess) {
    const int matches = SoakMatches();
#if defined(__GLIBC__)
    // Where the kernel backs memory with huge pages, the resident size moves in 2 MB steps, at
    // moments of the kernel's choosing (khugepaged): no measure of the game's own memory.
    prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
#endif
    MatchHarness m(0, nullptr, TP_SOURCE_CONTENT_DIR);
    m.engine.analytics().KeepReported(16);
    m.capture.Clear();
    m.Frame();
    ClickController& c = m.c();
    const int authored = static_cast<int>(c.levels.size());
    ASSERT_GT(authored, 0);
    const glm::vec2 screen = m.content.hud.referenceResolution;
    std::mt19937 random(0x50a4u);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    auto chance = [&](int percent) { return static_cast<int>(random() % 100u) < percent; };

    long rssAfterWarmUp = 0, heapAfterWarmUp = 0;
    int won = 0, ended = 0;
    for (int match = 0; match < matches; ++match) {
        switch (match % 4) {
            case 0:
                c.LoadLevelDebug(static_cast<int>(random() % static_cast<unsigned>(authored)));
                break;
            case 1:
                c.Restart();
                break;
            case 2:
                // A player far into the sequence plays rotation levels.
                if (chance(50)) c.levelCount = authored + static_cast<int>(random() % 5u);
                c.StartNewLevel();
                break;
            default:
                c.StartNewLevel();
                break;
        }
        ExpectPoolsWhole(m, match % 4 != 1, match);
        if (::testing::Test::HasFailure()) break;

        // Presses until the match ends, then on into the result panel for a while (sometimes
        // past its appearance, sometimes not).
        const int tail = static_cast<int>(random() % 150u);
        int over = 0;
        for (int frame = 0; frame < 4000 && (over == 0 || frame < over + tail); ++frame) {
            if (chance(12)) {
                const int kind = static_cast<int>(random() % 100u);
                if (kind < 30 && c.tutorial && c.curLevelInfo->tutorialsPoint &&
                    !c.curLevelInfo->tutorialsPoint->empty()) {
                    const auto& points = *c.curLevelInfo->tutorialsPoint;
                    m.PressWorld(points[random() % points.size()]->transform().position());
                } else if (kind < 60 && !c.splineContainers->empty()) {
                    SplineContainer* t =
                        (*c.splineContainers)[random() % c.splineContainers->size()];
                    const SplineCurve& curve = t->spline->curve();
                    m.PressWorld(curve.PositionAtDistance(uniform(0.0f, curve.Length())));
                } else if (kind < 85) {
                    m.engine.input().QueuePress({uniform(0.0f, screen.x), uniform(0.0f, screen.y)});
                } else {
                    const float wild[] = {-1.0f,           -1e9f,           1e9f, 3.4e38f, -3.4e38f,
                                          screen.x + 1.0f, screen.y * 10.0f};
                    m.engine.input().QueuePress({wild[random() % 7u], wild[random() % 7u]});
                }
            }
            m.Frame();
            if (over == 0 && c.gameOverFrame() > 0) over = frame;
        }
        // The harness keeps every log line; the game's own memory is what is measured.
        for (const auto& line : m.capture.lines())
            EXPECT_EQ(line.text.find("grew"), std::string::npos)
                << line.text << ", match " << match;
        m.capture.Clear();
        if (c.gameOverFrame() > 0) {
            ++ended;
            won += c.lastWin() ? 1 : 0;
        }
        if (match == 99 || (matches < 100 && match == 0)) {
            rssAfterWarmUp = PeakRssKb();
            heapAfterWarmUp = LiveHeapKb();
        }
        if (std::getenv("TP_SOAK_TRACE") && match % 100 == 0) {
            long pages = 0, resident = 0;
            if (FILE* f = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
                std::fclose(f);
            }
            std::printf("match %d: rss %ld KB peak %ld KB live heap %ld KB level %s\n", match,
                        resident * 4, PeakRssKb(), LiveHeapKb(),
                        c.curLevelPrefab ? c.curLevelPrefab->name().c_str() : "");
        }
    }
    const long rssAtEnd = PeakRssKb();
    const long heapAtEnd = LiveHeapKb();
    EXPECT_GT(ended, matches / 2) << "most matches end";
    EXPECT_GT(won, 0);
    RecordProperty("peakRssAfterWarmUpKb", std::to_string(rssAfterWarmUp));
    RecordProperty("peakRssAtEndKb", std::to_string(rssAtEnd));
    std::printf(
        "soak: %d matches, %d ended, %d won; peak RSS %ld KB after the first %d, %ld KB at the "
        "end; live heap %ld KB, %ld KB\n",
        matches, ended, won, rssAfterWarmUp, matches < 100 ? 1 : 100, rssAtEnd, heapAfterWarmUp,
        heapAtEnd);
    if (matches >= 200 && !kSanitized) {
        // The live heap tells a leak (it grew too) from memory the allocator keeps (it did not).
        EXPECT_LE(rssAtEnd - rssAfterWarmUp, 1024)
            << "memory grew over the session; live heap " << heapAfterWarmUp << " KB after the "
            << "first 100 matches, " << heapAtEnd << " KB at the end";
    }
}

}  // namespace
}  // namespace tp
