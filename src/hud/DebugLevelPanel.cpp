/*
 * Builds the level picker from a template and shows or hides it by switching the body's active
 * flag, which isOpen reads back, so no separate state is kept. Init must run before a level is
 * picked, since it stores the loader that OnLevelLoad calls.
 */
#include "hud/DebugLevelPanel.h"

#include "engine/scene/Engine.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "hud/LevelDebugButton.h"

namespace tp {

void DebugLevelPanel::Init(std::int32_t levelCount, std::function<void(std::int32_t)> loader) {
    openButton->onClick.AddListener([this] { OpenPanel(true); });
    closeButton->onClick.AddListener([this] { OpenPanel(false); });
    loadLevel = std::move(loader);
    buttons.clear();
    for (std::int32_t i = 0; i < levelCount; ++i) {
        GameObject& copy = buttonPref->Instantiate(engine(), container);
        // The copy's root must carry this component, as the pointer is used at once.
        auto* b = copy.GetComponent<LevelDebugButton>();
        b->Init(i, [this](std::int32_t lvl) { OnLevelLoad(lvl); });
        buttons.push_back(b);
    }
    OpenPanel(false);
}

void DebugLevelPanel::OpenPanel(bool val) {
    Parent->gameObject().SetActive(val);
}

void DebugLevelPanel::OnLevelLoad(std::int32_t lvl) {
    loadLevel(lvl);
    OpenPanel(false);
}

bool DebugLevelPanel::isOpen() const {
    return Parent->gameObject().activeSelf();
}

}  // namespace tp
