/*
 * Wires a game together in a fixed order: services into the engine, then the starting level, then
 * the scene. The level counter is written through the engine's preference store, so whichever
 * store AttachServices leaves there receives it. The services are moved in, so the caller's set is
 * spent afterwards.
 */
#include "game/GameBuilder.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/services/SocialSdk.h"
#include "game/GameContent.h"

namespace tp {

namespace {

void AttachServices(Engine& engine, const ContentSet& content, GameServices services,
                    bool counterInMemory) {
    if (services.prefs) {
        // The overlay has to wrap the saved store before the engine owns it; "level" and "levelId"
        // are the keys it keeps apart.
        if (counterInMemory)
            services.prefs = std::make_unique<OverlayPreferenceStore>(
                std::move(services.prefs), std::vector<std::string>{"level", "levelId"});
        engine.SetPreferenceStore(std::move(services.prefs));
    }
    if (services.analytics) engine.SetAnalytics(std::move(services.analytics));
    engine.SetSocial(std::make_unique<SocialSdk>(engine.log(), content.game.socialAppId));
    if (services.audio) engine.SetAudio(std::move(services.audio));
    if (services.haptics) engine.SetHaptics(std::move(services.haptics));
}

void SetStartingLevel(Engine& engine, const GameStart& start, bool oneLevel) {
    if (start.levelIndex)
        engine.prefs().SetInt("level", *start.levelIndex);
    else if (oneLevel)
        engine.prefs().SetInt("level", 0);
}

}  // namespace

std::unique_ptr<GameScene> BuildGame(Engine& engine, const ContentSet& content,
                                     GameServices services, const SceneOptions& options,
                                     const GameStart& start) {
    // One level file is no place in the play sequence: the saved counter stays as it is.
    const bool oneLevel = options.onlyLevel >= 0;
    const bool counterInMemory = oneLevel || (start.levelIndex && start.keepSaved);
    AttachServices(engine, content, std::move(services), counterInMemory);
    // Run any earlier, this would write the counter to the store that AttachServices is about to
    // replace.
    SetStartingLevel(engine, start, oneLevel);
    return std::make_unique<GameScene>(engine, content, options);
}

}  // namespace tp
