#include "game/GameView.h"

#include "game/GameContent.h"

namespace tp {

GameView::GameView(GpuBackend& gpu, const GameContent& content) : renderer_(gpu) {
    SetLook(content);
}

GameView::GameView(GpuBackend& gpu) : renderer_(gpu) {}

void GameView::SetLook(const GameContent& content) {
    renderer_.SetBackground(content.look.backgroundTop, content.look.backgroundBottom);
}

void GameView::Draw(Engine& engine, int width, int height) {
    ui_.Clear();
    uiPass_.Add(engine, ui_);
    renderer_.Render(engine, width, height, &ui_);
}

}  // namespace tp
