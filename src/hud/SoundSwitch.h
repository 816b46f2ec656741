#pragma once

#include <functional>
#include <string>

#include "engine/scene/Component.h"

namespace tp {

class Button;
class Image;
class Text;

// The HUD's sound on/off control. Its presses are taken like every HUD button's, so a press on
// it never places a point.
class SoundSwitch : public Component {
public:
    Button* button = nullptr;
    Text* label = nullptr;
    Image* image = nullptr;
    std::string onText;   // label while sound is on
    std::string offText;  // label while sound is off
    float offAlpha =
        0.6f;  // the control's opacity while off, so on and off differ beyond the words

    // Once at start-up: the stored state and what a press should do with the new one.
    void Init(bool on, std::function<void(bool)> changed);
    // What a press does: turns sound off when on and on when off.
    void Toggle();
    [[nodiscard]] bool isOn() const { return on_; }

private:
    void Show();
    std::function<void(bool)> changed_;
    float onAlpha_ = 1.0f;
    bool on_ = true;
    bool wired_ = false;
};

}  // namespace tp
