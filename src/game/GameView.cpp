/*
 * Each frame empties the HUD list, lets paintHud refill it if set, then hands it to the renderer
 * along with the scene.
 */
#include "game/GameView.h"

#include "game/GameContent.h"

namespace tp {

GameView::GameView(GpuBackend& gpu, const GameContent& content) : renderer_(gpu) {
    renderer_.SetBackground(content.look.backgroundTop, content.look.backgroundBottom);
}

void GameView::Draw(Engine& engine, int width, int height) {
    ui_.Clear();
    if (paintHud) paintHud(engine, ui_, width, height);
    renderer_.Render(engine, width, height, &ui_);
}

}  // namespace tp
