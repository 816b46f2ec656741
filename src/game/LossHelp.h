#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "game/FeedbackEvent.h"

namespace tp {

class Camera;
class ClickController;
class GameObject;
class Template;
class TouchIndicator;

// Help for a player who keeps losing one level: after `hintAfterLosses` losses in a row the
// next tries show one spot of a winning placement, and after `skipAfterLosses` the loss panel
// offers to skip the level. It only shows things; presses and matches stay as they are.
class LossHelp : public Component {
public:
    // A spot as --tap-track names one: a track of the level and a distance along it.
    struct Spot {
        std::string track;
        float distance = 0.0f;
    };

    ClickController* controller = nullptr;
    Camera* camera = nullptr;              // projects the spot to the screen
    TouchIndicator* hintMarker = nullptr;  // may be null: no hint is shown
    GameObject* skipButton = nullptr;      // may be null: no skip is offered
    int hintAfterLosses = 0;               // 0: never
    int skipAfterLosses = 0;               // 0: never
    // The spot to show for each level that has one (a winning placement's first press).
    std::vector<std::pair<const Template*, Spot>> spots;

    // The controller's moments, as they happen.
    void OnEvent(FeedbackEvent event);
    // Losses in a row on the level played now.
    [[nodiscard]] int losses() const { return losses_; }
    // Counts the first level the run plays as already lost `count` times in a row.
    void SetStartingLosses(int count) { losses_ = count; }
    [[nodiscard]] bool hintShown() const;
    [[nodiscard]] bool skipOffered() const;

private:
    void ShowHint();
    void Hide();

    const Template* level_ = nullptr;
    bool started_ = false;
    int losses_ = 0;
};

}  // namespace tp
