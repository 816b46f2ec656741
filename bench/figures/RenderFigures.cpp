// The rendering figures for docs/performance.md: frame time of the scene and of the HUD, draw
// calls and triangles, at 540×960 and 1080×1920, mid-match and on the result screen; then the
// start-up of a drawn game (offscreen context, shaders, scene, first frame drawn) and of a
// headless match, each to its first frame.
//
// A still frame is drawn over and over, once without the HUD and once with it, so the HUD's
// cost is the difference; every draw waits for the GPU to finish. The fastest of `rounds` draws
// counts, as the least disturbed by other work on the machine. Mid-match and "result, on" step
// the game one frame before each round, as the window does (on the result screen the balls'
// particles move on); "result" draws the settled result screen still.
// Under Mesa's software renderer set LP_NUM_THREADS for the number of rendering cores.
//   trackpaint_render_figures [rounds [large]]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/GlBackend.h"
#include "engine/render/UiPass.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Font.h"
#include "game/GameContent.h"
#include "game/GameScene.h"
#include "game/GameView.h"
#include "game/ScriptedMatch.h"
#include "platform/offscreen/OffscreenContext.h"

namespace {

using namespace tp;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The machine is shared: the fastest of several rounds is the one least disturbed.
double Fastest(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

// "The fork" as the README's screenshots play it: the player's two presses win the match.
MatchOptions ForkMatch(int width, int height) {
    MatchOptions o;
    o.contentDir = TP_SOURCE_CONTENT_DIR;
    o.levelIndex = 3;
    o.screenWidth = width;
    o.screenHeight = height;
    o.drawn = true;
    const float sx = static_cast<float>(width) / 540.0f, sy = static_cast<float>(height) / 960.0f;
    const auto tap = [&](float x, float y, int frame) {
        return TapSpec{false, std::to_string(x * sx) + "," + std::to_string(y * sy) + "@" +
                                  std::to_string(frame)};
    };
    ParseTaps({tap(255.93f, 463.41f, 20), tap(387.18f, 553.13f, 40)}, o.taps);
    return o;
}

struct Figures {
    double medianFrameMs = 0.0;
    double sceneMs = 0.0;
    double hudMs = 0.0;
    int sceneDraws = 0;
    int hudDraws = 0;
    std::uint64_t triangles = 0;
    double cover[3] = {0.0, 0.0, 0.0};  // HUD pixels per screen: flat, shape, glyph quads
};

template <typename Step>
Figures Measure(GlBackend& gpu, GameView& view, Engine& engine, int w, int h, int rounds,
                Step step) {
    std::vector<double> scene, full;
    for (int i = 0; i < rounds + 3; ++i) {
        step();
        const auto t0 = Clock::now();
        view.renderer().Render(engine, w, h, nullptr);
        gpu.Finish();
        const auto t1 = Clock::now();
        view.Draw(engine, w, h);
        gpu.Finish();
        const auto t2 = Clock::now();
        if (i < 3) continue;  // the driver builds its shader variants on first use
        scene.push_back(Ms(t0, t1));
        full.push_back(Ms(t1, t2));
    }
    Figures f;
    f.sceneMs = Fastest(scene);
    f.hudMs = std::max(0.0, Fastest(full) - f.sceneMs);
    std::sort(full.begin(), full.end());
    f.medianFrameMs = full.empty() ? 0.0 : full[full.size() / 2];
    const RenderStats& s = view.stats();
    f.hudDraws = s.pass(RenderPass::Ui).drawCalls;
    f.sceneDraws = s.drawCalls() - f.hudDraws;
    f.triangles = s.triangles();
    const DrawRect screen{{0.0f, 0.0f}, {static_cast<float>(w), static_cast<float>(h)}};
    const GpuProgram programs[3] = {GpuProgram::UiFlat, GpuProgram::UiShape, GpuProgram::UiGlyph};
    for (int i = 0; i < 3; ++i)
        f.cover[i] = view.ui().CoveredPixels(programs[i], screen) / (double(w) * double(h));
    return f;
}

void Print(const char* state, int w, int h, const Figures& f) {
    const double frame = f.sceneMs + f.hudMs;
    std::printf("%5dx%-5d %-10s %8.2f %8.2f %8.2f %6.1f %7.2f %6d %4d %9llu %6.3f %6.3f %6.3f\n", w,
                h, state, f.sceneMs, f.hudMs, frame, frame > 0.0 ? 1000.0 / frame : 0.0,
                f.medianFrameMs, f.sceneDraws, f.hudDraws,
                static_cast<unsigned long long>(f.triangles), f.cover[0], f.cover[1], f.cover[2]);
}

bool RenderSize(int w, int h, int rounds) {
    std::string error;
    auto context = OffscreenContext::Create(w, h, 0, error);
    auto gpu = context ? GlBackend::Create(error) : nullptr;
    if (!gpu) {
        std::fprintf(stderr, "no OpenGL ES 3 context: %s\n", error.c_str());
        return false;
    }
    ScriptedMatch match(ForkMatch(w, h));
    if (!match.Start()) {
        std::fprintf(stderr, "%s", match.Report().error.c_str());
        return false;
    }
    GameView view(*gpu, match.content().game);
    // Drawn every frame as the window does, so what the renderer keeps is as in play.
    const auto stepTo = [&](int frame) {
        while (match.frame() < frame && match.Step()) view.Draw(match.engine(), w, h);
    };
    stepTo(200);
    Print("mid-match", w, h,
          Measure(*gpu, view, match.engine(), w, h, rounds, [&] { match.Step(); }));
    stepTo(1 << 30);
    Print("result", w, h, Measure(*gpu, view, match.engine(), w, h, rounds, [] {}));
    const std::uint64_t copies = gpu->sceneCopies();
    Print("result, on", w, h,
          Measure(*gpu, view, match.engine(), w, h, rounds, [&] { match.engine().Frame(); }));
    std::printf("%23s (the scene kept and copied in %llu of its %d frames)\n", "",
                static_cast<unsigned long long>(gpu->sceneCopies() - copies), 2 * (rounds + 3));
    return true;
}

// From nothing to the first frame drawn and finished, as `play` starts (without a window),
// keeping the glyph atlases in `fontCache` as play keeps them beside the preferences: the
// content, the scene and the drawing fonts are made on a thread of their own while this one
// warms up the driver.
double DrawnStartUp(int w, int h, const std::string& fontCache) {
    const auto t0 = Clock::now();
    std::string error;
    auto context = OffscreenContext::Create(w, h, 0, error);
    const auto tc = Clock::now();
    auto gpu = context ? GlBackend::Create(error) : nullptr;
    if (!gpu) return -1.0;
    const auto tg = Clock::now();
    ContentErrors errors;
    ContentSet content;
    Engine engine;
    std::optional<GameScene> scene;
    std::vector<UiPass::PreparedFont> fonts;
    double loadMs = 0.0;
    std::latch contentKnown(1);
    std::jthread loader([&] {
        const auto begun = Clock::now();
        content = LoadContent(TP_SOURCE_CONTENT_DIR, errors);
        contentKnown.count_down();
        auto baking = std::async(
            std::launch::async, UiPass::Prepare,
            std::vector<std::shared_ptr<const Font>>{content.hud.regularFont, content.hud.boldFont},
            std::filesystem::path(fontCache));
        SceneOptions options;
        options.screenWidth = w;
        options.screenHeight = h;
        scene.emplace(engine, content, options);
        fonts = baking.get();
        loadMs = Ms(begun, Clock::now());
    });
    GameView view(*gpu);
    view.SetFontCache(fontCache);
    view.WarmUp(w, h);
    const auto tw = Clock::now();
    contentKnown.wait();
    view.SetLook(content.game);
    view.PrepareBackground(w, h);
    const auto tb = Clock::now();
    loader.join();
    const auto tj = Clock::now();
    view.AdoptFonts(std::move(fonts));
    engine.Frame();
    view.Draw(engine, w, h);
    gpu->Finish();
    const auto td = Clock::now();
    std::printf(
        "[context %.0f, shaders %.0f, warm-up %.0f, background %.0f, waiting %.0f, first frame "
        "%.0f; beside them content, scene and fonts %.0f] ",
        Ms(t0, tc), Ms(tc, tg), Ms(tg, tw), Ms(tw, tb), Ms(tb, tj), Ms(tj, td), loadMs);
    return Ms(t0, td);
}

double HeadlessStartUp() {
    const auto t0 = Clock::now();
    MatchOptions o = ForkMatch(1080, 1920);
    o.drawn = false;
    ScriptedMatch match(o);
    if (!match.Start()) return -1.0;
    match.Step();
    return Ms(t0, Clock::now());
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    // "large": only 1080x1920 and no start-up, for a profile of those frames.
    const bool largeOnly = argc > 2 && std::string(argv[2]) == "large";
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("rendering, fastest of %d still frames; LP_NUM_THREADS=%s\n", rounds,
                threads ? threads : "(unset)");
    // Start-up in fresh processes, before this one touches the driver (a child must not inherit
    // a display whose threads it does not have).
    const auto inChild = [](auto measure) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            const double ms = measure();
            std::printf("%.0f ms", ms);
            std::fflush(stdout);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
    };
    if (!largeOnly) {
        // A folder of this run's own in the system's temporary folder (TMPDIR when set).
        std::string folder =
            (std::filesystem::temp_directory_path() / "trackpaint-render-figures-XXXXXX").string();
        const std::string cache = mkdtemp(folder.data()) ? folder : "";
        std::printf("start-up to the first frame, ms:\n  drawn 1080x1920, no atlas cache:  ");
        inChild([&] { return DrawnStartUp(1080, 1920, ""); });
        std::printf("\n  drawn, baking into the cache:     ");
        inChild([&] { return DrawnStartUp(1080, 1920, cache); });
        std::printf("\n  drawn, atlas cached:              ");
        inChild([&] { return DrawnStartUp(1080, 1920, cache); });
        std::printf("\n  headless match (sim):             ");
        inChild([] { return HeadlessStartUp(); });
        std::printf("\n");
        if (!cache.empty()) std::filesystem::remove_all(cache);
    }
    std::printf("%-11s %-10s %8s %8s %8s %6s %7s %6s %4s %9s %20s\n", "", "", "scene", "HUD",
                "frame", "", "median", "scene", "HUD", "", "HUD cover (screens)");
    std::printf("%-11s %-10s %8s %8s %8s %6s %7s %6s %4s %9s %6s %6s %6s\n", "size", "state", "ms",
                "ms", "ms", "fps", "frame", "draws", "draws", "triangles", "flat", "shape",
                "glyph");
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}})
        if ((!largeOnly || w == 1080) && !RenderSize(w, h, rounds)) return 1;
    return 0;
}
