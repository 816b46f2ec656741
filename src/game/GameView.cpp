/*
 * Draws a frame by refilling the HUD's draw list from the scene and handing both to the renderer,
 * first reserving again if the scene has changed since the last reservation.
 */
#include "game/GameView.h"

#include "engine/scene/Engine.h"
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
    // The count catches a scene that has grown; the address catches another engine with the same
    // count.
    if (&engine != reservedFor_ || engine.CreatedObjectCount() != reservedObjects_) Reserve(engine);
    ui_.Clear();
    uiPass_.Add(engine, ui_);
    renderer_.Render(engine, width, height, &ui_);
}

void GameView::Reserve(Engine& engine) {
    reservedFor_ = &engine;
    reservedObjects_ = engine.CreatedObjectCount();
    fonts_.clear();
    const std::size_t quads = uiPass_.Reserve(engine, ui_, fonts_);
    renderer_.Reserve(engine, quads, fonts_);
}

}  // namespace tp
