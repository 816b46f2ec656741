#pragma once

#include <cstdint>
#include <functional>

#include "engine/scene/Component.h"

namespace tp {

class Button;
class Text;

// One button of the level picker: loads its level when pressed.
class LevelDebugButton : public Component {
public:
    Text* text = nullptr;      // the label
    Button* button = nullptr;  // the button on the same object, looked up by Init

    // `levelCount` is this button's level index (0-based); the label reads "LEVEL " + index.
    void Init(std::int32_t levelCount, std::function<void(std::int32_t)> loadLevel);
    void OnClick();

    [[nodiscard]] std::int32_t level() const { return lvl; }

private:
    std::function<void(std::int32_t)> loadLevel;
    std::int32_t lvl = 0;
};

}  // namespace tp
