#pragma once

#include "engine/scene/Component.h"
#include "engine/tween/TweenManager.h"

namespace tp {

class CanvasGroup;

// A message that shows at once, stays for `holdSeconds` and fades out over `fadeSeconds`, then
// hides its object. It never takes presses: its group does not block them. Showing it again
// restarts it; Hide drops it at once.
class HudNotice : public Component {
public:
    CanvasGroup* group = nullptr;  // the notice's own group (opacity of the whole notice)
    float holdSeconds = 0.8f;      // seconds of game time fully shown
    float fadeSeconds = 0.6f;      // seconds of game time to fade out

    void Show();
    void Hide();
    [[nodiscard]] bool shown() const;

private:
    void Fade();
    TweenHandle tween_;
};

}  // namespace tp
