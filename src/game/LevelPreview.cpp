/*
 * Maps a level file's index to the label and hint of the in-game panel, then puts them on a
 * scene's panel. PreviewOf only reads the content set; ShowPreview only touches the panel, and
 * does nothing when the scene has none.
 */
#include "game/LevelPreview.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/GameContent.h"
#include "game/GameScene.h"
#include "hud/InGamePanel.h"
#include "hud/UiManager.h"

namespace tp {

LevelPreview PreviewOf(const ContentSet& content, int fileIndex) {
    int counter = -1;
    for (std::size_t i = 0; i < content.levels.size() && counter < 0; ++i)
        if (content.levels[i] == fileIndex) counter = static_cast<int>(i);
    // The counter just past the list: with 12 entries in levels, a file found only in randLevels
    // becomes "Level 13".
    if (counter < 0)
        for (int r : content.randLevels)
            if (r == fileIndex) counter = static_cast<int>(content.levels.size());
    LevelPreview out;
    if (counter < 0) {
        // An index out of range leaves the label empty.
        if (fileIndex >= 0 && static_cast<std::size_t>(fileIndex) < content.levelFiles.size())
            out.label = content.levelFiles[static_cast<std::size_t>(fileIndex)].name;
        return out;
    }
    // The panel's own wording for a counter.
    out.label = "Level " + std::to_string(static_cast<long long>(counter) + 1);
    out.hint = counter == 0;
    return out;
}

void ShowPreview(GameScene& scene, const LevelPreview& preview) {
    InGamePanel* panel = scene.ui().inGamePanel;
    if (!panel) return;
    if (panel->levelText) panel->levelText->SetText(preview.label);
    if (panel->firstTutorialText) panel->firstTutorialText->gameObject().SetActive(preview.hint);
}

}  // namespace tp
