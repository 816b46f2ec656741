// Plays whole matches of every shipped level and every stress level, headless and drawn (to the
// null GPU backend), with every heap call of the process counted, and fails when any frame of a
// running match made one. The frame that builds the level is the set-up, where reserving is
// allowed; every frame after it, placement, launch, branches, game over, the result panel and
// the idle frames the window keeps drawing after it, must make none.
//
// trackpaint_alloc_proof [--level NAME] [--headless | --drawn] [--watch]
//   --level: only the levels whose file name contains NAME
//   --watch: call tp_bench_watched_allocation() at every allocation in a checked frame, so a
//            debugger can show where it comes from (break there, then bt)
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "game/GameContent.h"
#include "game/GameView.h"
#include "game/MatchRunner.h"
#include "game/ScriptedMatch.h"
#include "platform/render/NullBackend.h"
#include "support/PlacingTaps.h"
#include "support/StressLevels.h"

namespace {

using namespace tp;

// Frames the window goes on drawing after the result panel shows: the steady frames of `play`.
constexpr int kIdleFrames = 120;

struct Tally {
    int frames = 0;
    std::size_t total = 0;
    std::size_t most = 0;
    int mostFrame = 0;
    std::vector<std::pair<int, std::size_t>> offenders;  // frame, allocations
};

// Plays one match; frame 1 sets the level up and is not counted.
bool Play(MatchOptions options, bool drawn, bool watch, Tally& tally, std::string& error) {
    options.drawn = drawn;
    options.tail = kIdleFrames;
    ScriptedMatch match(options);
    if (!match.Start()) {
        error = match.Report().error;
        return false;
    }
    NullBackend gpu;
    GameView view(gpu, match.content().game);
    const int width = options.screenWidth > 0 ? options.screenWidth : 1080;
    const int height = options.screenHeight > 0 ? options.screenHeight : 1920;
    const auto frame = [&] {
        const bool more = match.Step();
        if (more && drawn) view.Draw(match.engine(), width, height);
        return more;
    };
    if (!frame()) return true;
    tally.offenders.reserve(8);
    while (true) {
        const std::size_t before = bench::AllocationCount();
        bench::WatchAllocations(watch);
        const bool more = frame();
        bench::WatchAllocations(false);
        if (!more) break;
        const std::size_t made = bench::AllocationCount() - before;
        ++tally.frames;
        tally.total += made;
        if (made > tally.most) {
            tally.most = made;
            tally.mostFrame = match.frame();
        }
        if (made > 0 && tally.offenders.size() < 8)
            tally.offenders.emplace_back(match.frame(), made);
    }
    const MatchReport report = match.Report();
    if (report.exitCode != 0)
        error = "the match did not end";
    else if (!report.warnings.empty())
        // A pool that had to grow says so; shipped and stress pools must not.
        error = "warning: " + report.warnings.front();
    return error.empty();
}

}  // namespace

int main(int argc, char** argv) {
    std::string only;
    bool headless = true, drawnToo = true, watch = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--level") && i + 1 < argc)
            only = argv[++i];
        else if (!std::strcmp(argv[i], "--headless"))
            drawnToo = false;
        else if (!std::strcmp(argv[i], "--drawn"))
            headless = false;
        else if (!std::strcmp(argv[i], "--watch"))
            watch = true;
        else {
            std::fprintf(stderr,
                         "usage: trackpaint_alloc_proof [--level NAME] [--headless | --drawn] "
                         "[--watch]\n");
            return 2;
        }
    }
    ContentErrors errors;
    const ContentSet content = LoadContent(TP_SOURCE_CONTENT_DIR, errors);
    if (!errors.empty()) {
        std::fprintf(stderr, "%s", errors.ToString().c_str());
        return 2;
    }
    struct Case {
        std::string name;
        MatchOptions options;
    };
    std::vector<Case> cases;
    for (std::size_t i = 0; i < content.levelFiles.size(); ++i) {
        MatchOptions o;
        o.contentDir = TP_SOURCE_CONTENT_DIR;
        o.levelFile = std::string(TP_SOURCE_CONTENT_DIR) + "/" + content.levelFileNames[i];
        ParseTaps(test::PlacingTaps(content.levelFiles[i]), o.taps);
        cases.push_back({content.levelFileNames[i], o});
    }
    for (const test::StressLevel& level : test::StressLevels())
        cases.push_back({level.file.substr(level.file.rfind('/') + 1), test::StressMatch(level)});

    int runs = 0, failures = 0;
    std::printf("%-34s %6s %8s %8s %9s\n", "level", "drawn", "frames", "allocs", "max/frame");
    for (const Case& c : cases) {
        if (!only.empty() && c.name.find(only) == std::string::npos) continue;
        for (bool drawn : {false, true}) {
            if (drawn ? !drawnToo : !headless) continue;
            ++runs;
            Tally t;
            std::string error;
            const bool ok = Play(c.options, drawn, watch, t, error);
            std::printf("%-34s %6s %8d %8zu %9zu\n", c.name.c_str(), drawn ? "yes" : "no", t.frames,
                        t.total, t.most);
            if (!ok)
                std::printf("FAIL %s (%s): %s\n", c.name.c_str(), drawn ? "drawn" : "headless",
                            error.c_str());
            for (const auto& [frame, made] : t.offenders)
                std::printf("FAIL %s (%s): frame %d made %zu allocation%s\n", c.name.c_str(),
                            drawn ? "drawn" : "headless", frame, made, made == 1 ? "" : "s");
            if (!ok || t.total > 0) ++failures;
        }
    }
    if (runs == 0) {
        std::fprintf(stderr, "no level matches \"%s\"\n", only.c_str());
        return 2;
    }
    if (failures)
        std::printf("%d of %d runs allocated in a frame of a running match\n", failures, runs);
    else
        std::printf("no frame of any of %d runs allocated\n", runs);
    return failures ? 1 : 0;
}
