#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "game/Replay.h"

namespace tp {

class Engine;
class GameScene;

// Records the matches of a running game as replays: every press that lands on a frame, with
// the frame counted from the match's start and the screen size at that moment. A match is
// complete when the next one starts (a new level, a restart) or when Finish is called; the
// press that started the next match belongs to neither.
class ReplayRecorder {
public:
    using MatchDone = std::function<void(const Replay&)>;
    // `alone`: the scene plays one level file outside the play sequence (--level).
    ReplayRecorder(Engine& engine, GameScene& scene, std::uint64_t seed, bool alone,
                   MatchDone done);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Hands over the match in progress, if it has any press (the window is closing).
    void Finish();

private:
    void OnMatchStarted();
    void OnPress(glm::vec2 point);

    Engine& engine_;
    GameScene& scene_;
    std::uint64_t seed_;
    bool alone_;
    MatchDone done_;
    std::optional<Replay> current_;
    int startFrame_ = 0;
};

}  // namespace tp
