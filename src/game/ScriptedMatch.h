#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "game/ClickController.h"
#include "game/GameContent.h"
#include "game/MatchRunner.h"
#include "shared/TouchIndicatorInfo.h"

namespace tp {

class Engine;
class GameScene;
class LogCapture;
class Template;

// One scripted match, run a frame at a time so a caller can look at (or draw) the scene
// between frames. RunMatch is Start, then Step until it returns false, then Report.
class ScriptedMatch {
public:
    explicit ScriptedMatch(MatchOptions options);
    ~ScriptedMatch();
    ScriptedMatch(const ScriptedMatch&) = delete;
    ScriptedMatch& operator=(const ScriptedMatch&) = delete;

    // Loads the content and builds the scene. False when the content or arguments are bad;
    // Report then carries exit code 2 and the errors.
    bool Start();
    // Runs the next frame, with its scripted press. False, and nothing run, once the run is
    // over: every scripted press has landed and the last match's result panel has been shown
    // for `tail` frames, or `frames` frames ran (a press that never landed is then a warning).
    bool Step();
    // Frames run so far.
    [[nodiscard]] int frame() const { return frame_; }
    [[nodiscard]] bool done() const { return done_; }

    // The run's result so far, as `trackpaint sim --json` prints it.
    [[nodiscard]] MatchReport Report() const;

    // Valid after a successful Start.
    [[nodiscard]] Engine& engine() const { return *engine_; }
    [[nodiscard]] GameScene& scene() const { return *scene_; }
    [[nodiscard]] const ContentSet& content() const { return content_; }

private:
    MatchOptions options_;
    std::string error_;
    std::string tapError_;  // a --tap-track press named a track the level does not have
    // Presses past a track's open end: told on stderr, never in the document.
    struct TapPastEnd {
        std::size_t tap;  // index in the options' taps
        float length;     // of the track
    };
    std::vector<TapPastEnd> tapsPastEnd_;
    ContentSet content_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<LogCapture> capture_;
    std::unique_ptr<GameScene> scene_;
    // The members of the document that describe the match under way.
    [[nodiscard]] nlohmann::ordered_json MatchJson() const;

    // Every touch outcome of the run, as plain records reserved at the start (the frames of a
    // match allocate nothing for them); the document is written from them.
    struct TouchRecord {
        int frame = 0;
        PlayerPointPlacedType type{};
        glm::vec3 rtPose{0.0f};
        int id = 0;
    };
    std::vector<TouchRecord> touches_;
    nlohmann::ordered_json matches_ =
        nlohmann::ordered_json::array();  // the matches before this one
    std::size_t matchTouchesFrom_ = 0;    // the first of touches_ in the match under way
    bool matchOpen_ = false;
    bool startPending_ = false;
    int levelIndexAtStart_ = 0;
    const Template* played_ = nullptr;
    ClickController::PlayPath pathAtStart_ = ClickController::PlayPath::Sequence;
    std::size_t nextTap_ = 0;
    int frame_ = 0;
    bool started_ = false;
    bool done_ = false;
};

}  // namespace tp
