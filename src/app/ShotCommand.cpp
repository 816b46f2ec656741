/*
 * Registers the shot subcommand, which plays a scripted match without a window and saves one frame
 * as PNG. The callback resolves the shared match options, then Shoot steps the match to the wanted
 * frame, optionally swaps in the preview's label and hint, and only then creates the offscreen
 * context and the GlBackend to draw a single picture. Exit code 2 means the match could not be set
 * up, 1 that drawing or writing failed.
 */
#include <iostream>
#include <memory>

#include "app/Commands.h"
#include "app/MatchArgs.h"
#include "engine/camera/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/PngFile.h"
#include "engine/scene/Engine.h"
#include "game/ClickController.h"
#include "game/GameScene.h"
#include "game/GameView.h"
#include "game/LevelPreview.h"
#include "game/ScriptedMatch.h"
#include "platform/offscreen/OffscreenContext.h"

namespace tp::app {

namespace {

struct ShotArgs {
    MatchArgs match;
    std::string out;
    int frames = 0;  // 0: the end of the run
    int samples = 4;
    bool preview = false;
};

int Shoot(MatchOptions options, const ShotArgs& args) {
    options.drawn = true;
    ScriptedMatch match(options);
    if (!match.Start()) {
        std::cerr << match.Report().error;
        return 2;
    }
    // The frame count is tested before Step, so with frames = 120 no further step is taken once
    // frame() is 120. With 0 the match runs until Step returns false, and a match that ends sooner
    // than the wanted frame stops there too.
    while ((args.frames == 0 || match.frame() < args.frames) && match.Step()) {
    }
    for (const std::string& w : match.Report().warnings) std::cerr << "warning: " << w << "\n";
    // One level file on its own: its place in the sequence, as the player would see it there.
    if (args.preview && options.levelFile)
        ShowPreview(match.scene(),
                    PreviewOf(match.content(), match.scene().FileIndexOf(
                                                   match.scene().controller().curLevelPrefab)));
    const Camera* camera = match.engine().mainCamera();
    // Without a main camera the picture takes the screen size of the options.
    const int width = camera ? camera->pixelWidth() : options.screenWidth;
    const int height = camera ? camera->pixelHeight() : options.screenHeight;

    std::string error;
    // The context comes first because creating the backend and the GL calls after it need a
    // current one.
    auto context = OffscreenContext::Create(width, height, args.samples, error);
    if (!context) {
        std::cerr << "trackpaint shot: no offscreen OpenGL ES 3 context: " << error << "\n";
        return 1;
    }
    auto gpu = GlBackend::Create(error);
    if (!gpu) {
        std::cerr << "trackpaint shot: " << error << "\n";
        return 1;
    }
    {
        GameView view(*gpu, match.content().game);
        view.Draw(match.engine(), width, height);
        // The error is taken before the pixels are read, so a failed drawing writes no file.
        if (std::string e = gpu->TakeError(); !e.empty()) {
            std::cerr << "trackpaint shot: drawing failed: " << e << "\n";
            return 1;
        }
        const PixelImage image = context->Read();
        if (!WritePng(args.out, image, error)) {
            std::cerr << "trackpaint shot: " << error << "\n";
            return 1;
        }
        std::cout << "wrote " << args.out << " (" << width << "x" << height << ") after frame "
                  << match.frame() << ": " << view.stats().drawCalls() << " draw calls, "
                  << view.stats().triangles() << " triangles\n";
    }
    return 0;
}

}  // namespace

void AddShotCommand(CLI::App& app) {
    auto args = std::make_shared<ShotArgs>();
    CLI::App* shot = app.add_subcommand(
        "shot", "Play a scripted match headless and save one frame as PNG (no display needed)");
    AddMatchOptions(*shot, args->match);
    // --frames of a match means "at most"; here it also picks the frame that is saved.
    shot->get_option("--frames")
        ->description("Save the frame after this many frames (default: the end of the run)");
    shot->add_option("--out", args->out, "PNG file to write")->required();
    shot->add_option("--msaa", args->samples, "Multisampling: 1 for none, up to 4")
        ->capture_default_str();
    shot->add_flag("--preview", args->preview,
                   "With --level: draw the label and hint the player sees at the file's place in "
                   "the sequence (only the picture changes)");
    shot->callback([args, shot] {
        MatchOptions options;
        if (std::string err = ResolveMatchOptions(*shot, args->match, options); !err.empty()) {
            std::cerr << "trackpaint shot: " << err << "\n";
            SetExitCode(2);
            return;
        }
        ShotArgs run = *args;
        // options.frames is copied only if the user gave --frames; otherwise run.frames stays 0,
        // which means the end of the run.
        if (shot->get_option("--frames")->count() > 0) run.frames = options.frames;
        SetExitCode(Shoot(options, run));
    });
}

}  // namespace tp::app
