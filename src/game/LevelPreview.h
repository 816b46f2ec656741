#pragma once

#include <string>

namespace tp {

struct ContentSet;
class GameScene;

// What the in-game panel shows for a level file at its place in the play sequence: the label of
// its first place in game.json's levels (a file only in the rotation first plays at the end of
// that list; a file in neither list shows its own name), and the hint only at counter 0.
struct LevelPreview {
    std::string label;
    bool hint = false;
};

[[nodiscard]] LevelPreview PreviewOf(const ContentSet& content, int fileIndex);

// Changes only what the panel draws: no document, event or preference sees it.
void ShowPreview(GameScene& scene, const LevelPreview& preview);

}  // namespace tp
