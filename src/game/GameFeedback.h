#pragma once

#include <array>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/tween/TweenManager.h"
#include "game/FeedbackEvent.h"

namespace tp {

class ClickController;
class Finish;
class HudNotice;
class LevelIntroBanner;
class CanvasGroup;
class ParticleSystem;

// What the player hears and feels around a match: the sound cue of each event, the vibrations,
// the level's intro banner, the tutorial miss message and the celebration of a win in the
// player's colour. It only reacts to the controller's events; nothing of the match depends on it.
class GameFeedback : public Component {
public:
    ClickController* controller = nullptr;
    LevelIntroBanner* introBanner = nullptr;
    HudNotice* tutorialMiss = nullptr;
    // The first level's hint: it fades out once a point is down and is back at each start.
    CanvasGroup* firstHint = nullptr;
    float hintFadeSeconds = 0.4f;
    Finish* finish = nullptr;                  // its effects are tinted in the player's colour
    std::vector<ParticleSystem*> celebration;  // played when the win panel appears
    // Index in the engine's audio of each event's cue; -1: none.
    std::array<int, kFeedbackEventCount> cues{};
    std::vector<int> refusedVibration;  // milliseconds on, off, on...
    std::vector<int> winVibration;

    GameFeedback() { cues.fill(-1); }

    // Called by the controller as each event happens. A cue plays at most once per frame,
    // however many balls branch or presses land in it.
    void OnEvent(FeedbackEvent event);
    // The sound switch: off mutes the cues and stops vibrations.
    void SetSoundOn(bool on);
    [[nodiscard]] bool soundOn() const { return soundOn_; }

private:
    void Vibrate(const std::vector<int>& pattern);
    void OnLevelStart();

    std::array<int, kFeedbackEventCount> lastPlayedFrame_{};
    TweenHandle hintFade_;
    bool soundOn_ = true;
};

}  // namespace tp
