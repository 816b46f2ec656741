#pragma once

#include "engine/scene/Component.h"

namespace tp {

// A spot on a track that a tutorial level asks the player to touch.
class TutorialPoint : public Component {
public:
    int id = 0;              // index in the level's tutorial point list, after the level's Init
    bool Activated = false;  // touched in the current match

    void Init(int newId) {
        Activated = false;
        id = newId;
    }
    void Activate() { Activated = true; }
    void Reset() { Activated = false; }
};

}  // namespace tp
