#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/UiPass.h"

namespace tp {

class Engine;
class GpuBackend;
struct GameContent;

// What the player sees of a running game: the scene in the content's look, then the HUD on
// top. The window, the browser and screenshots all draw through it.
class GameView {
public:
    GameView(GpuBackend& gpu, const GameContent& content);
    // A view whose look is set later (SetLook), so that it can warm up before the content is
    // read.
    explicit GameView(GpuBackend& gpu);
    void SetLook(const GameContent& content);

    // Draws one frame of `engine` into the bound target, width × height pixels.
    void Draw(Engine& engine, int width, int height);

    // Where the HUD's fonts are kept baked between runs; empty (the default): nowhere.
    void SetFontCache(std::filesystem::path folder) { uiPass_.SetFontCache(std::move(folder)); }

    // Before the first frame, while the scene is being built elsewhere: see Renderer::WarmUp.
    void WarmUp(int width, int height) { renderer_.WarmUp(width, height); }
    // After SetLook: see Renderer::PrepareBackground.
    void PrepareBackground(int width, int height) { renderer_.PrepareBackground(width, height); }
    // Drawing fonts baked ahead by UiPass::Prepare.
    void AdoptFonts(std::vector<UiPass::PreparedFont> fonts) { uiPass_.Adopt(std::move(fonts)); }

    [[nodiscard]] Renderer& renderer() { return renderer_; }
    [[nodiscard]] const RenderStats& stats() const { return renderer_.stats(); }
    // The HUD's geometry of the last frame.
    [[nodiscard]] const UiDrawList& ui() const { return ui_; }

private:
    // Sets aside what drawing the scene can need (see Renderer::Reserve), once the scene was
    // built or has grown.
    void Reserve(Engine& engine);

    Renderer renderer_;
    UiPass uiPass_;
    UiDrawList ui_;  // refilled every frame; its storage is kept
    const Engine* reservedFor_ = nullptr;
    std::uint64_t reservedObjects_ = 0;
    std::vector<const SdfFont*> fonts_;
};

}  // namespace tp
