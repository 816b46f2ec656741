// Plays whole matches of every shipped level and every stress level, headless and drawn (to the
// null GPU backend), with every heap call of the process counted, and fails when any frame of a
// running match made one. The frame that builds the level is the set-up, where reserving is
// allowed; every frame after it, placement, launch, branches, game over and the result panel,
// must make none.
#include <cstdio>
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

struct Tally {
    int frames = 0;
    std::size_t total = 0;
    std::size_t most = 0;
    std::vector<std::pair<int, std::size_t>> offenders;  // frame, allocations
};

// Plays one match; frame 1 sets the level up and is not counted.
bool Play(MatchOptions options, bool drawn, Tally& tally, std::string& error) {
    options.drawn = drawn;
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
    while (true) {
        const std::size_t before = bench::AllocationCount();
        if (!frame()) break;
        const std::size_t made = bench::AllocationCount() - before;
        ++tally.frames;
        tally.total += made;
        if (made > tally.most) tally.most = made;
        if (made > 0 && tally.offenders.size() < 8)
            tally.offenders.emplace_back(match.frame(), made);
    }
    if (match.Report().exitCode != 0) error = "the match did not end";
    return error.empty();
}

}  // namespace

int main() {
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
        o.tail = 30;
        ParseTaps(test::PlacingTaps(content.levelFiles[i]), o.taps);
        cases.push_back({content.levelFileNames[i], o});
    }
    for (const test::StressLevel& level : test::StressLevels())
        cases.push_back({level.file.substr(level.file.rfind('/') + 1), test::StressMatch(level)});

    int failures = 0;
    std::printf("%-34s %6s %8s %8s %8s\n", "level", "drawn", "frames", "allocs", "max/frame");
    for (const Case& c : cases) {
        for (bool drawn : {false, true}) {
            Tally t;
            std::string error;
            const bool ok = Play(c.options, drawn, t, error);
            std::printf("%-34s %6s %8d %8zu %8zu%s%s\n", c.name.c_str(), drawn ? "yes" : "no",
                        t.frames, t.total, t.most, ok ? "" : "  ERROR: ", error.c_str());
            for (const auto& [frame, made] : t.offenders)
                std::printf("    frame %d: %zu\n", frame, made);
            if (!ok || t.total > 0) ++failures;
        }
    }
    std::printf(failures ? "%d runs allocated in a frame\n" : "no frame of any match allocated\n",
                failures);
    return failures ? 1 : 0;
}
