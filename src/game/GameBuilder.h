#pragma once

#include <memory>
#include <optional>

#include "engine/services/AnalyticsClient.h"
#include "engine/services/AudioOutput.h"
#include "engine/services/Haptics.h"
#include "engine/services/PreferenceStore.h"
#include "game/GameScene.h"

namespace tp {

class Engine;
struct ContentSet;

// What a game reaches outside its engine. Each one left empty keeps the engine's own: an
// in-memory preference store and event list, silent sound that records its cues, no vibration.
struct GameServices {
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<AnalyticsClient> analytics;
    std::unique_ptr<AudioOutput> audio;
    std::unique_ptr<Haptics> haptics;
};

// Where in the play sequence a run starts, besides what the scene options choose.
struct GameStart {
    // The saved level counter is set to this before the first level; unset keeps the saved one
    // (and starts one level file, `SceneOptions::onlyLevel`, at 0).
    std::optional<int> levelIndex;
    // Whether levelIndex is a try that leaves the saved counter alone (kept in memory, as a
    // one-level run's is) rather than a change of it.
    bool keepSaved = false;
};

// The one place a running game is made, for the window, the browser and the scripted match:
// hands the services to the engine (a one-level run, or a try at a chosen level index, keeps
// its counter apart from the saved one),
// starts the social SDK client, sets the level counter to start from and builds the scene. The
// engine must outlive the scene; nothing runs until its first frame.
[[nodiscard]] std::unique_ptr<GameScene> BuildGame(Engine& engine, const ContentSet& content,
                                                   GameServices services,
                                                   const SceneOptions& options,
                                                   const GameStart& start = {});

}  // namespace tp
