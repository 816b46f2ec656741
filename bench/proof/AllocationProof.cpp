// Plays whole matches of every shipped level and every stress level, headless and drawn (to the
// null GPU backend), with every heap call of the process counted, and fails when a frame made
// one. The frame that builds the level is the set-up, where reserving is allowed; every frame
// after it is checked: placement, launch, branches, trails growing, game over, the result panel
// and the frames the window goes on drawing after it. Events go to a file analytics client, as
// in `play`.
//
// trackpaint_alloc_proof [--level NAME] [--headless | --drawn] [--watch]
//   --level:    only the levels whose file name contains NAME
//   --headless: only headless runs; --drawn: only drawn ones
//   --watch:    call tp_bench_watched_allocation() at every allocation after the set-up, so
//               a debugger can show where it comes from (break there, then bt)
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "AllocationCounter.h"
#include "engine/render/NullBackend.h"
#include "game/ClickController.h"
#include "game/GameContent.h"
#include "game/GameScene.h"
#include "game/GameView.h"
#include "game/MatchRunner.h"
#include "game/ScriptedMatch.h"
#include "platform/locale/LocalDate.h"
#include "support/PlacingTaps.h"
#include "support/StressLevels.h"

namespace {

using namespace tp;

// Frames the window goes on drawing after the result panel shows; from kSettledFrames after it
// on, the panel's animations are over and a frame is a steady frame of `play` (counted apart).
constexpr int kIdleFrames = 180;
constexpr int kSettledFrames = 120;

struct Tally {
    int frames = 0;
    std::size_t total = 0;  // allocations over every frame after the set-up
    std::size_t most = 0;   // in one frame
    int steadyFrames = 0;
    std::size_t steady = 0;                              // allocations in the steady frames
    std::vector<std::pair<int, std::size_t>> offenders;  // frames that allocated
};

// A folder of the run's own under the system's temporary folder, removed with it.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "trackpaint-alloc-proof-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Plays one match; frame 1 sets the level up and is not counted.
bool Play(MatchOptions options, bool drawn, bool watch, Tally& tally, std::string& error) {
    options.drawn = drawn;
    // Drawn as `play` draws: each level framed to fill the screen.
    options.frame = drawn;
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
        const int shown = match.scene().controller().resultShownFrame();
        const bool steady = shown > 0 && match.frame() + 1 >= shown + kSettledFrames;
        const std::size_t before = bench::AllocationCount();
        bench::WatchAllocations(watch);
        const bool more = frame();
        bench::WatchAllocations(false);
        if (!more) break;
        const std::size_t made = bench::AllocationCount() - before;
        ++tally.frames;
        tally.total += made;
        if (made > tally.most) tally.most = made;
        if (steady) {
            ++tally.steadyFrames;
            tally.steady += made;
        }
        if (made > 0 && tally.offenders.size() < 8)
            tally.offenders.emplace_back(match.frame(), made);
    }
    const MatchReport report = match.Report();
    if (report.exitCode != 0)
        error = "the match did not end";
    else if (tally.steadyFrames == 0)
        error = "the result panel never settled";
    else
        // A pool that had to grow says so; shipped and stress pools must not. The placing
        // presses may aim past a short track's end, which is the script's affair, not the game's.
        for (const std::string& w : report.warnings)
            if (w.rfind("--tap-track ", 0) != 0) {
                error = "warning: " + w;
                break;
            }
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
    const ScratchFolder scratch;
    if (scratch.path().empty()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 2;
    }
    const std::string events = (scratch.path() / "events.jsonl").string();
    struct Case {
        std::string name;
        MatchOptions options;
    };
    std::vector<Case> cases;
    for (std::size_t i = 0; i < content.levelFiles.size(); ++i) {
        MatchOptions o;
        o.contentDir = TP_SOURCE_CONTENT_DIR;
        o.levelFile = std::string(TP_SOURCE_CONTENT_DIR) + "/" + content.levelFileNames[i];
        ParseTaps(test::PlacingTaps(content.levelFiles[i], &content.records), o.taps);
        cases.push_back({content.levelFileNames[i], o});
    }
    // The sequence's fourth level with the level map opened (its button, bottom right) and closed
    // again before the points go down: the map's frames, drawn, allocate nothing either.
    {
        const int index = 3;
        const int file = content.levels[static_cast<std::size_t>(index)];
        MatchOptions o;
        o.contentDir = TP_SOURCE_CONTENT_DIR;
        o.levelIndex = index;
        std::vector<TapSpec> taps{{false, "982,108@2"}, {false, "962,1820@8"}};
        for (const TapSpec& t : test::PlacingTaps(
                 content.levelFiles[static_cast<std::size_t>(file)], &content.records))
            taps.push_back(t);
        ParseTaps(taps, o.taps);
        cases.push_back({"map, then " + content.levelFileNames[static_cast<std::size_t>(file)], o});
    }
    // A daily level, made from its seed at the set-up: its frames allocate nothing either.
    if (!content.daily.empty()) {
        const DailyLevel& daily = content.daily.front();
        MatchOptions o;
        o.contentDir = TP_SOURCE_CONTENT_DIR;
        o.daily = FormatDate(content.dailyEpoch);
        ContentErrors made;
        const LevelFile level = daily.FromSeed()
                                    ? MakeDailyLevel(content, daily, made)
                                    : content.levelFiles[static_cast<std::size_t>(daily.file)];
        if (!made.empty()) {
            std::fprintf(stderr, "%s", made.ToString().c_str());
            return 2;
        }
        ParseTaps(test::PlacingTaps(level), o.taps);
        cases.push_back({"daily " + *o.daily + (daily.FromSeed() ? ", " + daily.Id() : ""), o});
    }
    for (const test::StressLevel& level : test::StressLevels())
        cases.push_back({level.file.substr(level.file.rfind('/') + 1), test::StressMatch(level)});
    for (Case& c : cases) c.options.analyticsFile = events;

    int runs = 0, failures = 0;
    std::printf("%-34s %6s %7s %7s %9s %7s\n", "level", "drawn", "frames", "allocs", "max/frame",
                "steady");
    for (const Case& c : cases) {
        if (!only.empty() && c.name.find(only) == std::string::npos) continue;
        for (bool drawn : {false, true}) {
            if (drawn ? !drawnToo : !headless) continue;
            ++runs;
            Tally t;
            std::string error;
            const bool ok = Play(c.options, drawn, watch, t, error);
            std::printf("%-34s %6s %7d %7zu %9zu %7zu\n", c.name.c_str(), drawn ? "yes" : "no",
                        t.frames, t.total, t.most, t.steady);
            const char* how = drawn ? "drawn" : "headless";
            if (!ok) std::printf("FAIL %s (%s): %s\n", c.name.c_str(), how, error.c_str());
            for (const auto& [frame, made] : t.offenders)
                std::printf("FAIL %s (%s): frame %d made %zu allocation%s\n", c.name.c_str(), how,
                            frame, made, made == 1 ? "" : "s");
            if (!ok || !t.offenders.empty()) ++failures;
        }
    }
    if (runs == 0) {
        std::fprintf(stderr, "no level matches \"%s\"\n", only.c_str());
        return 2;
    }
    std::printf("steady: allocations in the frames from %d frames after the result panel showed\n",
                kSettledFrames);
    if (failures)
        std::printf("%d of %d runs allocated in a frame after the set-up\n", failures, runs);
    else
        std::printf("no frame after the set-up of any of %d runs allocated\n", runs);
    return failures ? 1 : 0;
}
