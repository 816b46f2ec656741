#include <chrono>
#include <cmath>
#include <exception>
#include <filesystem>
#include <future>
#include <iomanip>
#include <iostream>
#include <latch>
#include <memory>
#include <optional>
#include <thread>

#include "app/Commands.h"
#include "app/MatchArgs.h"
#include "engine/render/GlBackend.h"
#include "engine/scene/Engine.h"
#include "engine/services/PreferenceStore.h"
#include "game/ClickController.h"
#include "game/GameBuilder.h"
#include "game/GameContent.h"
#include "game/GameScene.h"
#include "game/GameView.h"
#include "game/Replay.h"
#include "game/ReplayRecorder.h"
#include "game/StarTracker.h"
#include "platform/analytics/FileAnalyticsClient.h"
#include "platform/audio/OpenAlAudio.h"
#include "platform/haptics/PlatformHaptics.h"
#include "platform/locale/LocalDate.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FilePreferenceStore.h"
#include "platform/storage/LogFile.h"
#include "platform/window/FramePacer.h"
#include "platform/window/GameWindow.h"

namespace tp::app {

namespace {

namespace fs = std::filesystem;

// Play takes this by value because a replay overwrites several of the fields.
struct PlayArgs {
    SharedArgs shared;  // prefs and analytics empty: in the user's data directory
    bool memoryPrefs = false;
    std::string window = "540x960";
    int samples = -1;  // -1: 4 on a GPU, none on a software renderer
    bool noVsync = false;
    bool stats = false;
    long frames = 0;  // 0: until the window closes
    bool verbose = false;
    std::string record;  // replay files FILE-1.json, FILE-2.json... one per match
};

// Where the debug log goes while playing: every line to a bounded file in the data directory
// (none with --no-save), warnings also to stderr, and with --verbose every line to stderr too.
// A player's terminal otherwise stays quiet.
class PlayLog {
public:
    PlayLog(Log& log, std::optional<fs::path> file, bool verbose) : log_(log), verbose_(verbose) {
        log.SetEchoToStderr(false);
        if (file) {
            file_ = std::make_unique<LogFile>(*file);
            file_->SetErrorSink(
                [](std::string_view m, void*) { std::cerr << "warning: " << m << "\n"; }, nullptr);
        }
        sink_ = log.AddSink([this](const LogLine& line) { Write(line); });
    }
    ~PlayLog() { log_.RemoveSink(sink_); }
    PlayLog(const PlayLog&) = delete;
    PlayLog& operator=(const PlayLog&) = delete;

private:
    void Write(const LogLine& line) {
        const char* tag = line.channel == LogChannel::Game      ? ""
                          : line.channel == LogChannel::Warning ? "warning: "
                                                                : "trackpaint: ";
        if (verbose_ || line.channel == LogChannel::Warning) std::cerr << tag << line.text << "\n";
        if (file_) {
            // One string is reused for every line, so its memory is not allocated anew each time.
            scratch_.assign(tag);
            scratch_ += line.text;
            file_->WriteLine(scratch_);
        }
    }

    Log& log_;
    bool verbose_;
    std::unique_ptr<LogFile> file_;
    std::string scratch_;
    int sink_ = 0;
};

// FILE.json -> FILE-N.json
std::string NumberedPath(const std::string& path, int n) {
    const fs::path p(path);
    const fs::path name = p.stem().string() + "-" + std::to_string(n) +
                          (p.has_extension() ? p.extension().string() : ".json");
    return (p.parent_path() / name).string();
}

// Frame-time figures over one reporting period.
struct FrameStats {
    double simSeconds = 0.0;
    long simFrames = 0;
    double renderSeconds = 0.0;
    long draws = 0;
    double since = 0.0;

    void Print(double now, glm::ivec2 size, const RenderStats& render, long dropped) {
        const double period = now - since;
        std::cout << std::fixed << std::setprecision(2) << "frame: simulation "
                  << (simFrames ? 1000.0 * simSeconds / static_cast<double>(simFrames) : 0.0)
                  << " ms, rendering "
                  << (draws ? 1000.0 * renderSeconds / static_cast<double>(draws) : 0.0) << " ms; "
                  << std::setprecision(1) << static_cast<double>(simFrames) / period
                  << " game frames/s, " << static_cast<double>(draws) / period << " draws/s at "
                  << size.x << "x" << size.y << ", " << render.drawCalls() << " draw calls, "
                  << render.triangles() << " triangles, " << dropped << " frames dropped"
                  << std::endl;
        *this = FrameStats{};
        since = now;
    }
};

// Looks for the names of known software rasterizers anywhere in the driver's description. The
// comparison is case-sensitive.
bool IsSoftwareRenderer(const std::string& description) {
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (description.find(name) != std::string::npos) return true;
    return false;
}

double Ms(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The content a play runs on, read beside the window's opening (or first, for a replay).
struct PlayContent {
    ContentErrors errors;
    ContentSet content;
    bool read = false;
    int onlyLevel = -1;
    int rotationOnly = -1;  // a replay of a level drawn from the rotation
    MatchOptions replay;    // the replay's presses, when there is one
};

// Reads a replay (--replay) and its content, and takes its level, seed and screen shape; the
// exit code when either is bad, 0 otherwise.
int ReadReplay(PlayArgs& args, PlayContent& c, int winH, int& winW) {
    // The window takes the replay's screen shape, so its content is read first.
    c.content = LoadContent(args.shared.content, c.errors);
    if (!c.errors.empty()) {
        std::cerr << c.errors.ToString();
        return 2;
    }
    Replay recorded;
    std::string err = ReadReplayFile(args.shared.replay, recorded);
    if (err.empty()) err = ReplayMatchOptions(recorded, c.content, c.replay);
    if (!err.empty()) {
        std::cerr << "trackpaint play: " << err << "\n";
        return 2;
    }
    // A replay never touches the saved game, and shows the match at its own screen shape.
    args.memoryPrefs = true;
    args.shared.levelIndex = c.replay.levelIndex;
    if (c.replay.levelFile) args.shared.level = *c.replay.levelFile;
    if (c.replay.rotationFile) c.rotationOnly = c.content.FindFile(*c.replay.rotationFile);
    args.shared.seed = c.replay.seed;
    if (c.replay.screenWidth > 0)
        winW = std::max(16, winH * c.replay.screenWidth / c.replay.screenHeight);
    c.read = true;
    if (!args.shared.level.empty())
        c.onlyLevel = FindOrAddLevelFile(c.content, args.shared.level, c.errors);
    if (!c.errors.empty()) {
        std::cerr << c.errors.ToString();
        return 2;
    }
    return 0;
}

// The window, hidden until the content is known to be good. A GPU gets multisampling unless
// --msaa says otherwise: the window is opened again with it, before any shader is compiled. A
// software renderer keeps the first window, as multisampling would cost it more than the rest of
// the frame (and a second window a third of its start-up).
std::unique_ptr<GameWindow> OpenPlayWindow(const PlayArgs& args, int width, int height,
                                           GameWindow::Options& windowOptions, std::string& error) {
    windowOptions.width = width;
    windowOptions.height = height;
    windowOptions.samples = args.samples < 0 ? 0 : args.samples;
    windowOptions.vsync = !args.noVsync;
    windowOptions.visible = false;
    auto window = GameWindow::Open(windowOptions, error);
    if (window && args.samples < 0 && !IsSoftwareRenderer(GlBackend::ContextDescription())) {
        window.reset();
        windowOptions.samples = 4;
        window = GameWindow::Open(windowOptions, error);
        if (!window) {
            windowOptions.samples = 0;
            window = GameWindow::Open(windowOptions, error);
        }
    }
    return window;
}

// Where a player's game is kept: the level counter, the level events, the log and the font
// cache live in the user's data directory (the stores create it when they first write); none of
// them with --no-save.
struct DataFiles {
    std::optional<fs::path> log;
    fs::path prefs;
    fs::path events;
    fs::path fontCache;  // beside the preferences
};

DataFiles DataFilesFor(const PlayArgs& args) {
    DataFiles files;
    if (args.memoryPrefs) return files;
    const fs::path data = FilePreferenceStore::DefaultDirectory();
    // The user's data folder is the user's alone; one that others could change is said.
    std::vector<std::string> unsafe =
        DataFolderWarnings(data, {FilePreferenceStore::kFileName, FileAnalyticsClient::kFileName,
                                  LogFile::kFileName, std::string(LogFile::kFileName) + ".1"});
    if (std::string wrong = MakePrivateFolder(data); !wrong.empty()) unsafe.push_back(wrong);
    for (const std::string& w : unsafe) std::cerr << "warning: data folder: " << w << "\n";
    files.log = data / LogFile::kFileName;
    files.prefs = args.shared.prefs.empty() ? data / FilePreferenceStore::kFileName
                                            : fs::path(args.shared.prefs);
    files.events = args.shared.analytics.empty() ? data / FileAnalyticsClient::kFileName
                                                 : fs::path(args.shared.analytics);
    files.fontCache = files.prefs.parent_path();
    return files;
}

// The desktop's services: the player's files (none with --no-save), the sound device and
// vibration.
GameServices PlayServices(Engine& engine, const PlayArgs& args, const DataFiles& files) {
    GameServices services;
    if (!args.memoryPrefs) {
        Log* log = &engine.log();
        const auto warn = [log](std::string_view w) { log->Warning(w); };
        services.prefs = std::make_unique<FilePreferenceStore>(files.prefs, warn);
        services.analytics = std::make_unique<FileAnalyticsClient>(files.events, warn);
    }
    // Without an audio device the game plays on, silent. The device opens with stderr silenced
    // for the whole process; the drawing thread writes nothing there meanwhile.
    std::string audioError;
    services.audio = OpenAlAudio::OpenDefault(audioError);
    if (!services.audio) engine.log().Warning("playing without sound: " + audioError);
    services.haptics = MakePlatformHaptics();
    return services;
}

SceneOptions PlaySceneOptions(const PlayArgs& args, const PlayContent& c, glm::ivec2 size,
                              Log& log) {
    SceneOptions sceneOptions;
    sceneOptions.screenWidth = std::max(size.x, 16);
    sceneOptions.screenHeight = std::max(size.y, 16);
    sceneOptions.onlyLevel = c.onlyLevel;
    sceneOptions.levelPicker = args.shared.levelPicker;
    sceneOptions.rotationOnly = c.rotationOnly;
    // A replay is shown through the view its presses were made in.
    if (!args.shared.replay.empty()) sceneOptions.frameLevels = c.replay.frame;
    if (!args.shared.mapLevel.empty()) {
        sceneOptions.mapLevel = SequenceIndexOf(c.content, args.shared.mapLevel);
        if (sceneOptions.mapLevel < 0)
            log.Warning("--map-level: the sequence has no level \"" + args.shared.mapLevel +
                        "\"; playing the current level");
    }
    if (!args.shared.daily.empty()) {
        sceneOptions.daily = ParseDate(args.shared.daily);
        if (!sceneOptions.daily || c.content.daily.empty())
            log.Warning("--daily: no daily level for \"" + args.shared.daily +
                        "\"; playing the current level");
    }
    return sceneOptions;
}

// With --record, every match played is written as FILE-1.json, FILE-2.json...; `recorded`
// counts them.
std::unique_ptr<ReplayRecorder> MakeRecorder(const PlayArgs& args, Engine& engine, GameScene& scene,
                                             std::uint64_t seed, bool oneLevel, int& recorded) {
    if (args.record.empty()) return nullptr;
    return std::make_unique<ReplayRecorder>(
        engine, scene, seed, oneLevel, [&args, &recorded](const Replay& r) {
            const std::string path = NumberedPath(args.record, ++recorded);
            if (std::string e = WriteReplayFile(path, r); !e.empty())
                std::cerr << "trackpaint play: " << e << "\n";
            else
                std::cout << "recorded " << path << std::endl;
        });
}

// What the loader thread makes: the scene, and the fonts baked for drawing.
struct Loaded {
    std::unique_ptr<GameScene> scene;
    std::vector<UiPass::PreparedFont> fonts;
    double ms = 0.0;
    std::exception_ptr failure;
};

// Builds the game from good content, the fonts baking beside it; a failure is kept for the
// drawing thread to rethrow.
void LoadGame(Engine& engine, const PlayArgs& args, const PlayContent& c, const DataFiles& files,
              glm::ivec2 size, Loaded& out) {
    try {
        std::future<std::vector<UiPass::PreparedFont>> baking =
            std::async(std::launch::async, UiPass::Prepare,
                       std::vector<std::shared_ptr<const Font>>{c.content.hud.regularFont,
                                                                c.content.hud.boldFont},
                       files.fontCache);
        GameServices services = PlayServices(engine, args, files);
        // Trying a place in the sequence is not playing on: the saved counter stays the
        // player's.
        out.scene = BuildGame(engine, c.content, std::move(services),
                              PlaySceneOptions(args, c, size, engine.log()),
                              GameStart{.levelIndex = args.shared.levelIndex, .keepSaved = true});
        out.fonts = baking.get();
    } catch (...) {
        out.failure = std::current_exception();
    }
}

// Runs and draws frames, paced to the engine's frame rate, until the window closes or --frames
// have run; presses come from the window, or from the replay.
void RunFrames(GameWindow& window, Engine& engine, GameScene& scene, GameView& view, GlBackend& gpu,
               const PlayArgs& args, const MatchOptions& replay) {
    glm::ivec2 size = window.framebufferSize();
    std::size_t nextPress = 0;
    if (args.shared.replay.empty()) {
        window.onPress = [&engine](glm::vec2 p) { engine.input().QueueHeldPress(p); };
        window.onRelease = [&engine](glm::vec2 p) { engine.input().QueueRelease(p); };
    }
    window.onPointerMove = [&engine](glm::vec2 p) { engine.input().SetPointerPosition(p); };

    const int fps = engine.targetFrameRate > 0 ? engine.targetFrameRate : 60;
    FramePacer pacer(1.0 / fps);
    FrameStats stats;
    stats.since = window.Now();
    long framesRun = 0;
    bool firstDrawn = false;
    while (!window.shouldClose()) {
        window.PollEvents();
        const int owed = pacer.Advance(window.Now());
        if (owed == 0) {
            window.WaitEvents(pacer.WaitTime(window.Now()));
            continue;
        }
        // Resizes land before the frames, so presses and the HUD already use the new size.
        size = window.framebufferSize();
        if (size.x > 0 && size.y > 0) scene.SetScreenSize(size.x, size.y);
        const double simStart = window.Now();
        for (int i = 0; i < owed && (args.frames == 0 || framesRun < args.frames);
             ++i, ++framesRun) {
            // A replay's presses, scaled from the screen they were made on to this one.
            if (nextPress < replay.taps.size() &&
                replay.taps[nextPress].frame == engine.time().frameCount + 1) {
                const ScriptedTap& tap = replay.taps[nextPress++];
                engine.input().QueuePress(*tap.screen * glm::vec2(size) /
                                          glm::vec2(tap.screenSize));
            }
            engine.Frame();
        }
        const double simEnd = window.Now();
        stats.simSeconds += simEnd - simStart;
        stats.simFrames += owed;

        if (size.x > 0 && size.y > 0) {
            view.Draw(engine, size.x, size.y);
            if (args.stats) gpu.Finish();
            stats.renderSeconds += window.Now() - simEnd;
            stats.draws++;
            window.SwapBuffers();
            if (args.stats && !firstDrawn)
                std::cout << "start-up: first frame drawn "
                          << std::lround(1000.0 * SecondsSinceLaunch()) << " ms after launch"
                          << std::endl;
            firstDrawn = true;
        }
        if (std::string e = gpu.TakeError(); !e.empty())
            std::cerr << "trackpaint play: OpenGL: " << e << "\n";
        if (args.stats && window.Now() - stats.since >= 2.0)
            stats.Print(window.Now(), size, view.stats(), pacer.droppedFrames());
        if (args.frames > 0 && framesRun >= args.frames) break;
    }
    if (args.stats && stats.simFrames > 0)
        stats.Print(window.Now(), size, view.stats(), pacer.droppedFrames());
}

int Play(PlayArgs args) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point launched = Clock::now();
    int winW = 0, winH = 0;
    if (!ParseScreenSize(args.window, winW, winH)) {
        std::cerr << "trackpaint play: --window must be WxH, e.g. 540x960\n";
        return 2;
    }
    PlayContent c;
    // Content errors come before a window that cannot open, as they are the player's to fix.
    const auto readContent = [&] {
        c.read = true;
        c.content = LoadContent(args.shared.content, c.errors);
        if (c.errors.empty() && !args.shared.level.empty())
            c.onlyLevel = FindOrAddLevelFile(c.content, args.shared.level, c.errors);
    };
    if (!args.shared.replay.empty())
        if (const int code = ReadReplay(args, c, winH, winW); code != 0) return code;

    // The content is read beside the window's opening, so that its colours are known when the
    // driver is warmed up: the background is then drawn while the rest compiles.
    std::exception_ptr readFailure;
    std::latch contentKnown(1);
    std::jthread reader;
    if (c.read)
        contentKnown.count_down();
    else
        reader = std::jthread([&] {
            try {
                readContent();
            } catch (...) {
                readFailure = std::current_exception();
            }
            contentKnown.count_down();
        });

    GameWindow::Options windowOptions;
    std::string error;
    auto window = OpenPlayWindow(args, winW, winH, windowOptions, error);
    const Clock::time_point windowOpen = Clock::now();
    std::unique_ptr<GlBackend> gpu = window ? GlBackend::Create(error) : nullptr;
    if (!window || !gpu) {
        contentKnown.wait();
        if (readFailure) std::rethrow_exception(readFailure);
        if (!c.errors.empty()) {
            std::cerr << c.errors.ToString();
            return 2;
        }
        std::cerr << "trackpaint play: " << error << "\n";
        return 1;
    }
    const Clock::time_point shadersBuilt = Clock::now();
    if (args.stats)
        std::cout << "OpenGL ES: " << gpu->description() << ", " << windowOptions.samples
                  << "x multisampling" << std::endl;

    Engine engine;
    const DataFiles files = DataFilesFor(args);
    PlayLog playLog(engine.log(), files.log, args.verbose);
    const std::uint64_t seed =
        args.shared.seed ? *args.shared.seed
                         : static_cast<std::uint64_t>(window->Now() * 1e9) ^ 0x9e3779b97f4a7c15ull;
    engine.random().Seed(seed);
    glm::ivec2 size = window->framebufferSize();

    // What the first frame needs besides the GPU (the content, the engine's services, the
    // scene, the drawing fonts) is made on a thread of its own while this one warms up the
    // driver. Until the join, that thread alone touches the engine and its log, and this one
    // only the window, the GPU and, once contentKnown counts down, the content's look (which
    // nothing changes); the scene comes out as it would built here.
    Loaded loaded;
    std::jthread loader([&] {
        const Clock::time_point begun = Clock::now();
        contentKnown.wait();
        if (readFailure || !c.errors.empty()) return;
        LoadGame(engine, args, c, files, size, loaded);
        loaded.ms = Ms(begun, Clock::now());
    });
    GameView view(*gpu);
    view.SetFontCache(files.fontCache);
    const bool drawable = size.x > 0 && size.y > 0;
    const auto prepareBackground = [&] {
        if (readFailure || !c.errors.empty()) return;
        view.SetLook(c.content.game);
        if (drawable) view.PrepareBackground(size.x, size.y);
    };
    // The background first when its colours are known: the rasteriser draws it while the
    // warm-up compiles.
    const bool lookFirst = contentKnown.try_wait();
    if (lookFirst) prepareBackground();
    if (drawable) view.WarmUp(size.x, size.y);
    contentKnown.wait();
    if (!lookFirst) prepareBackground();
    const Clock::time_point warmedUp = Clock::now();
    loader.join();
    if (readFailure) std::rethrow_exception(readFailure);
    if (loaded.failure) std::rethrow_exception(loaded.failure);
    if (!c.errors.empty()) {
        std::cerr << c.errors.ToString();
        return 2;
    }
    view.AdoptFonts(std::move(loaded.fonts));
    window->Show();
    if (args.stats)
        std::cout << std::fixed << std::setprecision(0) << "start-up: window "
                  << Ms(launched, windowOpen) << " ms, shaders " << Ms(windowOpen, shadersBuilt)
                  << " ms, driver warm-up " << Ms(shadersBuilt, warmedUp)
                  << " ms; beside them content and scene " << loaded.ms << " ms; joined at "
                  << Ms(launched, Clock::now()) << " ms" << std::endl;

    int recorded = 0;
    std::unique_ptr<ReplayRecorder> recorder =
        MakeRecorder(args, engine, *loaded.scene, seed, c.onlyLevel >= 0, recorded);
    RunFrames(*window, engine, *loaded.scene, view, *gpu, args, c.replay);
    if (recorder) recorder->Finish();
    return 0;
}

}  // namespace

void AddPlayCommand(CLI::App& app) {
    auto args = std::make_shared<PlayArgs>();
    CLI::App* play =
        app.add_subcommand("play", "Play the game in a window (mouse: left button; Escape quits)");
    play->footer(
        "play needs a display (X11 or Wayland); without one it says so and exits. scripts/play.sh "
        "plays the headless demo match instead when there is no display.");
    AddSharedOptions(*play, args->shared,
                     {"the user's data directory", "the user's data directory", "the clock"});
    play->add_flag("--no-save", args->memoryPrefs,
                   "Keep the level counter and the level events in memory only; write no log file");
    play->add_option("--window", args->window, "Window size WxH in screen units")
        ->capture_default_str();
    play->add_option("--msaa", args->samples,
                     "Multisampling samples, 0 for none (default: 4, none on a software renderer)");
    play->add_flag("--no-vsync", args->noVsync,
                   "Do not wait for the display's refresh (frames are still paced)");
    play->add_flag("--stats", args->stats,
                   "Print frame times (simulation and rendering) every two seconds");
    play->add_option("--frames", args->frames, "Quit after this many game frames")
        ->check(CLI::Range(0L, kMaxFrames));
    play->add_flag("--verbose", args->verbose, "Also print the debug log on the terminal");
    play->add_option("--record", args->record,
                     "Write a replay of every match played: FILE-1.json, FILE-2.json...");
    play->callback([args] { SetExitCode(Play(*args)); });
}

}  // namespace tp::app
