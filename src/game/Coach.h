#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/FeedbackEvent.h"

namespace tp {

class Camera;
class ClickController;
class GameObject;
class HudNotice;
class Image;
class Text;
class TouchIndicator;

// The first-run coach over the first levels: after each accepted press it draws the two ways
// the balls will leave the new point, and at the launch a caption names what the player is
// about to see. It shows once per install (the preference "coach" is 1 once it is over or
// skipped), takes no press meant for the tracks and changes nothing of a match.
class Coach : public Component {
public:
    ClickController* controller = nullptr;
    Camera* camera = nullptr;
    // Marks along the track on either side of the new point: the first half forwards, the
    // second half backwards, nearest first.
    std::vector<TouchIndicator*> wayMarks;
    float markSpacing = 0.45f;  // world units between marks along the track
    HudNotice* caption = nullptr;
    Text* captionText = nullptr;
    GameObject* skipButton = nullptr;  // shown while the coach is on
    // The caption of the launch on each coached level, by level counter; the coach ends after
    // the last one.
    std::vector<std::string> captions;

    static constexpr const char* kPreference = "coach";

    // At start-up: whether the coach runs at all (the headless runner: only when asked).
    void Init(bool enabled);
    void OnEvent(FeedbackEvent event);
    // The player's skip: the coach is over for good.
    void Skip();
    [[nodiscard]] bool active() const { return active_; }

protected:
    void LateUpdate() override;

private:
    void HideMarks();
    void Finish();
    bool OnCoachedLevel() const;

    std::vector<Image*> markImages_;  // tinted in the player's colour at each level start
    bool enabled_ = false;
    bool started_ = false;
    bool active_ = false;
    bool drawPending_ = false;
};

}  // namespace tp
