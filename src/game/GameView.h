#pragma once

#include <functional>

#include "platform/render/Renderer.h"
#include "platform/render/UiDrawList.h"

namespace tp {

class Engine;
class GpuBackend;
struct GameContent;

// What the player sees of a running game: the scene in the content's look, then the HUD on
// top. The window, the browser and screenshots all draw through it.
class GameView {
public:
    GameView(GpuBackend& gpu, const GameContent& content);

    // Draws one frame of `engine` into the bound target, width × height pixels.
    void Draw(Engine& engine, int width, int height);

    // Paints the HUD of a frame into the list (screen pixels of a width × height target); the
    // HUD's widgets fill it. Unset: no HUD is drawn.
    std::function<void(Engine& engine, UiDrawList& ui, int width, int height)> paintHud;

    [[nodiscard]] Renderer& renderer() { return renderer_; }
    [[nodiscard]] const RenderStats& stats() const { return renderer_.stats(); }
    // The HUD's geometry of the last frame.
    [[nodiscard]] const UiDrawList& ui() const { return ui_; }

private:
    Renderer renderer_;
    UiDrawList ui_;
};

}  // namespace tp
