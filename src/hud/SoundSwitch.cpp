/*
 * Keeps the label and the image's opacity in step with one on/off flag, and passes the new state
 * to the caller's callback after the display has changed.
 */
#include "hud/SoundSwitch.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tp {

void SoundSwitch::Init(bool on, std::function<void(bool)> changed) {
    on_ = on;
    changed_ = std::move(changed);
    if (!wired_) {
        wired_ = true;
        // Read once, before Show first dims the image; reading it again while off would apply
        // offAlpha twice.
        if (image) onAlpha_ = image->color.a;
        button->onClick.AddListener([this] { Toggle(); });
    }
    Show();
}

void SoundSwitch::Toggle() {
    on_ = !on_;
    Show();
    if (changed_) changed_(on_);
}

void SoundSwitch::Show() {
    label->SetText(on_ ? onText : offText);
    if (image) image->color.a = on_ ? onAlpha_ : onAlpha_ * offAlpha;
}

}  // namespace tp
