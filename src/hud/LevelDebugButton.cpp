/*
 * Keeps a level index and a loader from Init, which must run before a press, since OnClick calls
 * the loader without checking it.
 */
#include "hud/LevelDebugButton.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace tp {

void LevelDebugButton::Init(std::int32_t levelCount, std::function<void(std::int32_t)> loader) {
    button = gameObject().GetComponent<Button>();
    lvl = levelCount;
    text->SetText("LEVEL " + std::to_string(levelCount));
    loadLevel = std::move(loader);
    button->onClick.AddListener([this] { OnClick(); });
}

void LevelDebugButton::OnClick() {
    loadLevel(lvl);
}

}  // namespace tp
