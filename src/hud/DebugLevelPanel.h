#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/Component.h"

namespace tp {

class Button;
class LevelDebugButton;
class Template;
class Transform;

// The level picker: an open control shows a panel with one button per level; pressing one
// loads that level and closes the panel.
class DebugLevelPanel : public Component {
public:
    // Copied once per level under `container`; its root carries a LevelDebugButton and a Button.
    std::shared_ptr<const Template> buttonPref;
    std::vector<LevelDebugButton*> buttons;  // in level order; made new by Init
    Transform* container = nullptr;          // parent of the level buttons
    Button* openButton = nullptr;            // shows the panel
    Button* closeButton = nullptr;           // hides the panel
    Transform* Parent = nullptr;             // the panel body

    // Once at start-up: wires the open and close controls, makes one button per level
    // 0..levelCount−1 that calls `loadLevel` with its index, and closes the panel.
    void Init(std::int32_t levelCount, std::function<void(std::int32_t)> loadLevel);
    void OpenPanel(bool val);
    // A level button was pressed: loads the level, then closes the panel.
    void OnLevelLoad(std::int32_t lvl);

    [[nodiscard]] bool isOpen() const;

private:
    std::function<void(std::int32_t)> loadLevel;
};

}  // namespace tp
